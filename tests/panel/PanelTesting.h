#pragma once

#include "fakes/FakeClock.h"
#include "fakes/FakeScheduler.h"
#include "panel/kit/PanelEnvironment.h"

#include <QColor>
#include <QPalette>
#include <QPointF>
#include <QWidget>
#include <ostream>

namespace tolvenmark::testing {

// A top-level host for a view under test, painted black (the notch) so that probed colours are exact.
inline void paintBlack(QWidget& widget) {
    QPalette palette = widget.palette();
    palette.setColor(widget.backgroundRole(), Qt::black);
    widget.setPalette(palette);
    widget.setAutoFillBackground(true);
}

// The colour at `point` (widget coordinates) of the widget as drawn now.
inline QColor pixelAt(QWidget& widget, QPointF point) {
    return widget.grab().toImage().pixelColor(point.toPoint());
}

// `color` at `opacity` over black, as the raster engine blends it (within 2 of each channel).
inline bool looksLike(const QColor& seen, const QColor& color, double opacity = 1.0) {
    const auto close = [](int a, double b) { return std::abs(a - b) <= 2.0; };
    return close(seen.red(), color.red() * opacity) && close(seen.green(), color.green() * opacity) &&
           close(seen.blue(), color.blue() * opacity);
}

// The panel views' world under test: the fake clock, UTC, the fake scheduler's timers and a made-up system.
inline PanelEnvironment fixedEnvironment(const FakeClock& clock, const FakeScheduler& scheduler) {
    PanelEnvironment environment;
    environment.now = clock.clock();
    environment.calendar = Calendar(QTimeZone::utc());
    environment.scheduling = scheduler.scheduling();
    environment.systemName = QStringLiteral("Debian GNU/Linux");
    return environment;
}

} // namespace tolvenmark::testing

QT_BEGIN_NAMESPACE
inline void PrintTo(const QColor& color, std::ostream* out) {
    *out << color.name(QColor::HexArgb).toStdString();
}
QT_END_NAMESPACE
