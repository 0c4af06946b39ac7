#pragma once

#include <memory>
#include <string>

class QProcess;

namespace tolvenmark::testing {

// xcompmgr compositing the test's display, from the moment it owns the compositor selection (_NET_WM_CM_S0)
// until stop() or the end of the test. Not running when xcompmgr is not installed or took no selection in time.
class CompositingManager {
public:
    explicit CompositingManager(const std::string& display);
    ~CompositingManager();
    CompositingManager(const CompositingManager&) = delete;
    CompositingManager& operator=(const CompositingManager&) = delete;

    bool isRunning() const { return m_running; }

    // Ends it; returns once the selection has no owner.
    void stop();

private:
    bool selectionOwned() const;

    std::string m_display;
    std::unique_ptr<QProcess> m_process;
    bool m_running = false;
};

} // namespace tolvenmark::testing
