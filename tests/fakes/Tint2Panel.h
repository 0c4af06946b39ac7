#pragma once

#include "fakes/TempDir.h"

#include <QColor>
#include <memory>
#include <string>

class QProcess;

namespace tolvenmark::testing {

// tint2 as a panel across the top of the test's display holding only its XEmbed system tray, with the given
// background, from the moment it owns the tray selection (_NET_SYSTEM_TRAY_S0) until the end of the test.
// Like most trays it tells its icons no colours. It starts its tray only under a window manager. Not running
// when tint2 is not installed or took no selection in time.
class Tint2Panel {
public:
    Tint2Panel(const std::string& display, const QColor& background);
    ~Tint2Panel();
    Tint2Panel(const Tint2Panel&) = delete;
    Tint2Panel& operator=(const Tint2Panel&) = delete;

    bool isRunning() const { return m_running; }
    static constexpr int height = 30;

private:
    TempDir m_folder;
    std::unique_ptr<QProcess> m_process;
    bool m_running = false;
};

} // namespace tolvenmark::testing
