#pragma once

#include "fakes/TempDir.h"

#include <memory>
#include <string>

class QProcess;

namespace tolvenmark::testing {

// A desktop's top panel, as GNOME and Xfce have one: tint2 along the top of the screen, `height` pixels
// tall, reserving its strip (_NET_WM_STRUT_PARTIAL), with a task list and no tray. Running once the window
// manager has taken the strip out of the work area; ended with the test, after which the strip is given back.
// Not running when tint2 is not installed (scripts/install-deps installs it) or did not start in time.
class TopDock {
public:
    static constexpr int height = 30;

    explicit TopDock(const std::string& display);
    ~TopDock();
    TopDock(const TopDock&) = delete;
    TopDock& operator=(const TopDock&) = delete;

    bool isRunning() const;

private:
    // Whether the work area on `m_display` begins `top` pixels down.
    bool workAreaStartsAt(int top) const;

    std::string m_display;
    TempDir m_folder;
    std::unique_ptr<QProcess> m_process;
    bool m_reserved = false;
};

} // namespace tolvenmark::testing
