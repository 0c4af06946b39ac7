#pragma once

#include <QColor>
#include <QIcon>
#include <QObject>
#include <QRect>
#include <optional>

class QMenu;

namespace tolvenmark {

// The menu-bar mode's icon in the desktop's tray: shown while the mode is on, with its picture, tooltip and
// the menu a secondary click opens. SystemTrayItem is the real one; tests hand the controller their own.
class StatusItem : public QObject {
    Q_OBJECT

public:
    // Middle and double clicks, and whatever else the tray reports, are `other`.
    enum class Click { primary, secondary, other };

    explicit StatusItem(QObject* parent = nullptr) : QObject(parent) {}

    // Whether a tray takes the icon now.
    virtual bool isAvailable() const = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual bool isShown() const = 0;

    virtual void setIcon(const QIcon& icon) = 0;
    virtual void setToolTip(const QString& text) = 0;
    // The menu of a secondary click; the tray shows it itself. Not owned.
    virtual void setContextMenu(QMenu* menu) = 0;

    // Whether the tray tells where the icon is: an XEmbed tray does, a StatusNotifierItem host does not.
    virtual bool tellsGeometry() const = 0;
    // Where the icon is on screen (global, logical pixels); none where the tray does not tell or the icon is
    // not laid out.
    virtual std::optional<QRect> geometry() const = 0;

    // The colour the tray asks its icons to be drawn in, where it says one (an XEmbed tray may).
    virtual std::optional<QColor> trayForeground() const { return std::nullopt; }

Q_SIGNALS:
    void clicked(tolvenmark::StatusItem::Click click);
    void availabilityChanged(bool available);
    void trayForegroundChanged();
};

} // namespace tolvenmark
