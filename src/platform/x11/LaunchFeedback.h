#pragma once

#include <QObject>
#include <optional>
#include <string>

namespace tolvenmark {

// The feedback a launcher gives while this start of the app is launching (a busy pointer, a spinning icon), by
// the freedesktop startup-notification protocol. The toolkit would end it only when a top-level window of the
// app maps, which never happens when the app lives in a status-notifier tray; so the app ends it itself once
// launching finished, whatever showed. Until then every top-level window that shows is tied to the launch
// before it maps. Without a launch id, or off the xcb platform, it does nothing. Main thread only.
class LaunchFeedback : public QObject {
    Q_OBJECT

public:
    // The launch's id (DESKTOP_STARTUP_ID), taken out of the environment so that no child process inherits it
    // and the toolkit leaves the launch to us. Call before the toolkit starts.
    static std::optional<std::string> takeStartupId();

    explicit LaunchFeedback(std::optional<std::string> startupId, QObject* parent = nullptr);
    ~LaunchFeedback() override;

    // Launching is over: the feedback ends, and later windows are no longer the launch's. Once.
    void finish();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::optional<std::string> m_startupId;
};

} // namespace tolvenmark
