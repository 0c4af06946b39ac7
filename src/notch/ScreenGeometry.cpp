/*
 * Turns the toolkit's screens into placement geometry and into log text. `of` keeps the logical
 * frame and works out the top strip. It takes the strip from the window manager's facts (in
 * physical pixels) when they give one, otherwise from the available geometry, and lowers the
 * visible frame's top by that amount; the notch is left empty. currentScreens runs `of` over every
 * screen in the toolkit's order. The describe overloads nest: list text is built from screen text,
 * which is built from rectangle text.
 */
#include "notch/ScreenGeometry.h"

#include "platform/x11/WorkAreaStrip.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStringList>

namespace tolvenmark {

std::optional<QRectF> ScreenGeometry::notchBetween(const QRectF& frame, double topInset,
                                                   std::optional<double> leftAreaWidth,
                                                   std::optional<double> rightAreaWidth) {
    // `!(topInset > 0)` also turns away a NaN inset, which a plain `topInset <= 0` test would let
    // through.
    if (!(topInset > 0) || !leftAreaWidth || !rightAreaWidth) {
        return std::nullopt;
    }
    // Example: a frame from x 0 to 1728 with areas 774 and 774 wide gives a notch at x 774, 180
    // wide and as tall as the inset.
    return QRectF(frame.left() + *leftAreaWidth, frame.top(), frame.width() - *leftAreaWidth - *rightAreaWidth,
                  topInset);
}

ScreenGeometry ScreenGeometry::of(const QScreen& screen, const std::optional<WorkAreaFacts>& facts, int screenCount) {
    const QRectF frame = screen.geometry();
    const double ratio = screen.devicePixelRatio() > 0 ? screen.devicePixelRatio() : 1.0;
    std::optional<double> strip;
    if (facts) {
        // The corner stays where it is and only the size is scaled up: 1920 × 1080 at ratio 1.5
        // becomes 2880 × 1620, matching the facts' physical pixels.
        const QRect physical(screen.geometry().topLeft(), (QSizeF(screen.geometry().size()) * ratio).toSize());
        if (const auto pixels = tolvenmark::topStrip(physical, screenCount, *facts)) {
            // Converted back to logical pixels: a 54-pixel strip at ratio 1.5 is 36.
            strip = *pixels / ratio;
        }
    }
    if (!strip) {
        // Clamped at zero, so available geometry that starts above the frame never gives a
        // negative strip.
        strip = std::max(0.0, QRectF(screen.availableGeometry()).top() - frame.top());
    }
    QRectF visible = frame;
    // Capped at the frame's height, so the visible top never falls below the frame's bottom.
    visible.setTop(frame.top() + std::min(*strip, frame.height()));
    return ScreenGeometry{frame, visible, std::nullopt, ratio};
}

std::vector<ScreenGeometry> currentScreens(const std::optional<WorkAreaFacts>& facts) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    std::vector<ScreenGeometry> result;
    result.reserve(static_cast<std::size_t>(screens.size()));
    for (const QScreen* screen : screens) {
        result.push_back(ScreenGeometry::of(*screen, facts, static_cast<int>(screens.size())));
    }
    return result;
}

QString describe(const QRectF& rect) {
    return QStringLiteral("(%1, %2, %3, %4)")
        .arg(QString::number(rect.x()), QString::number(rect.y()), QString::number(rect.width()),
             QString::number(rect.height()));
}

QString describe(const ScreenGeometry& screen) {
    // A notch only where a screen reports one: none does on this platform.
    const QString notch = screen.notch ? QStringLiteral(", notch: %1").arg(describe(*screen.notch)) : QString();
    return QStringLiteral("ScreenGeometry(frame: %1, visibleFrame: %2%3, ratio: %4)")
        .arg(describe(screen.frame), describe(screen.visibleFrame), notch, QString::number(screen.devicePixelRatio));
}

QString describe(const std::vector<ScreenGeometry>& screens) {
    QStringList parts;
    for (const ScreenGeometry& screen : screens) {
        parts << describe(screen);
    }
    return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

} // namespace tolvenmark
