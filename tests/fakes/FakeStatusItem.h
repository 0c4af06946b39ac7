#pragma once

#include "notch/StatusItem.h"

#include <QRect>
#include <optional>

namespace tolvenmark::testing {

// A tray that the test plays: available or not, and where the icon sits. Header only: it is built into the tests
// that link the surfaces.
class FakeStatusItem : public StatusItem {
public:
    bool isAvailable() const override { return available; }
    void show() override { shown = true; }
    void hide() override { shown = false; }
    bool isShown() const override { return shown; }
    void setIcon(const QIcon& now) override {
        icon = now;
        ++icons;
    }
    void setToolTip(const QString& text) override { toolTip = text; }
    void setContextMenu(QMenu* menu) override { contextMenu = menu; }
    bool tellsGeometry() const override { return xembed; }
    std::optional<QRect> geometry() const override { return place; }
    std::optional<QColor> trayForeground() const override { return foreground; }

    void click(Click click) { Q_EMIT clicked(click); }
    // A tray came or went, as the desktop reports it.
    void setAvailable(bool now) {
        available = now;
        Q_EMIT availabilityChanged(now);
    }

    // The tray says which colour its icons should be drawn in.
    void setForeground(std::optional<QColor> colour) {
        foreground = colour;
        Q_EMIT trayForegroundChanged();
    }

    bool available = true;
    bool shown = false;
    int icons = 0;
    QIcon icon;
    std::optional<QColor> foreground;
    QString toolTip;
    QMenu* contextMenu = nullptr;
    bool xembed = true;
    std::optional<QRect> place;
};

} // namespace tolvenmark::testing
