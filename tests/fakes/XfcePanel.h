#pragma once

#include "fakes/TempDir.h"

#include <QString>
#include <memory>
#include <string>

class QProcess;

namespace tolvenmark::testing {

// xfce4-panel in its first-start layout (a panel across the top, which keeps its room, with a status tray
// that hosts StatusNotifierItems) on the test's display and session bus, with its settings daemon, from the
// moment its tray is a registered status-notifier host until the end of the test. Its files live in a folder
// of the test's own. It keeps its room only under a window manager. Not running when it is not installed or
// did not come up in time.
class XfcePanel {
public:
    XfcePanel(const std::string& display, const QString& busAddress);
    ~XfcePanel();
    XfcePanel(const XfcePanel&) = delete;
    XfcePanel& operator=(const XfcePanel&) = delete;

    bool isRunning() const { return m_running; }

private:
    std::unique_ptr<QProcess> start(const QString& program);

    std::string m_display;
    QString m_busAddress;
    TempDir m_home;
    std::unique_ptr<QProcess> m_settings;
    std::unique_ptr<QProcess> m_panel;
    bool m_running = false;
};

} // namespace tolvenmark::testing
