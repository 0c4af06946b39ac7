#pragma once

#include <QColor>
#include <QObject>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QSocketNotifier;

namespace tolvenmark {

class X11Connection;

// The foreground among the colours of _NET_SYSTEM_TRAY_COLORS (System Tray Protocol: foreground, error,
// warning and success, each red, green, blue of 16 bits); none without all three of its values.
std::optional<QColor> trayForeground(const std::vector<std::uint32_t>& colors);

// The colours an XEmbed tray asks its icons to be drawn in, as it says on its window, followed as it changes
// them. The changes come in on a connection of its own: the toolkit sets its own event mask on the tray's
// window whenever it docks an icon there, which would drop one asked for on its connection. The connection
// is made off the main thread, to `display` (the one the toolkit shows on); until it is there, and without a
// display, the colours are read but not followed. Off the xcb platform there are none. Main thread only.
class X11TrayColors : public QObject {
    Q_OBJECT

public:
    explicit X11TrayColors(const std::optional<std::string>& display, QObject* parent = nullptr);
    ~X11TrayColors() override;

    // The tray's window (its selection's owner); 0: no tray.
    void follow(std::uint32_t tray);
    const std::optional<QColor>& foreground() const { return m_foreground; }

Q_SIGNALS:
    void foregroundChanged();

private:
    void connected(std::shared_ptr<X11Connection> connection);
    void watch();
    void read();
    void takeEvents();
    void stopFollowing();

    std::uint32_t m_tray = 0;
    std::uint32_t m_property = 0;
    std::optional<QColor> m_foreground;
    std::shared_ptr<X11Connection> m_events;
    std::unique_ptr<QSocketNotifier> m_notifier; // destroyed before the connection closes its socket
};

} // namespace tolvenmark
