#pragma once

#include "DesktopScreen.h"
#include "fakes/ProcessGroup.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <string>

namespace tolvenmark::e2e {

// An xterm on the test's display, its window found by the process that made it; its state changed through
// wmctrl, as a user's keyboard shortcut would through the window manager.
class Terminal {
public:
    Terminal(const std::string& display, Screen& screen) : m_display(display), m_screen(screen) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), QString::fromStdString(display));
        m_process.setProcessEnvironment(env);
        testing::runInOwnProcessGroup(m_process);
        m_process.start(QStandardPaths::findExecutable(QStringLiteral("xterm")), {});
        testing::waitUntil([this] { return (m_window = m_screen.clientOf(m_process.processId())) != 0; }, patience);
    }
    ~Terminal() { testing::endProcessGroup(m_process); }
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    std::uint32_t window() const { return m_window; }
    qint64 processId() const { return m_process.processId(); }

    // "add", "fullscreen": done once the window manager has given the window that state.
    bool change(const char* action, const char* state, const char* atom) {
        QProcess wmctrl;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), QString::fromStdString(m_display));
        wmctrl.setProcessEnvironment(env);
        wmctrl.start(QStandardPaths::findExecutable(QStringLiteral("wmctrl")),
                     {QStringLiteral("-i"), QStringLiteral("-r"), QString::number(m_window), QStringLiteral("-b"),
                      QLatin1String(action) + QLatin1Char(',') + QLatin1String(state)});
        const int limit = static_cast<int>(std::chrono::milliseconds(patience).count());
        if (!wmctrl.waitForFinished(limit) || wmctrl.exitCode() != 0) {
            return false;
        }
        const bool adds = QLatin1String(action) == QLatin1String("add");
        return testing::waitUntil([&] { return m_screen.hasState(m_window, atom) == adds; }, patience);
    }

private:
    std::string m_display;
    Screen& m_screen;
    QProcess m_process;
    std::uint32_t m_window = 0;
};

} // namespace tolvenmark::e2e
