// A maximized app and a full-screen one under a desktop's top panel, on Xvfb with openbox, tint2 reserving the
// top strip and a real xterm: the pill and its reminders give way only to full screen. An executable of its
// own, so that the panel's strip moves no other test's pill.
#include "../notch/SurfaceHarness.h"
#include "X11TestDesktop.h"
#include "fakes/LogCapture.h"
#include "fakes/ProcessGroup.h"
#include "fakes/TopDock.h"
#include "fakes/WaitUntil.h"
#include "fakes/XvfbDisplay.h"
#include "notch/NotchPanel.h"
#include "notch/NotchWindowController.h"
#include "platform/x11/X11Session.h"

#include <QProcess>
#include <QStandardPaths>
#include <algorithm>
#include <gtest/gtest.h>
#include <string_view>

namespace tolvenmark {
namespace {

using testing::waitUntil;

constexpr int toolLimitMs = 15000;

// An xterm of the test's own, its window found by the process that made it; its state changed through
// wmctrl, as a user's keyboard shortcut would through the window manager.
class Terminal {
public:
    explicit Terminal(testing::Outside& outside) : m_outside(outside) {
        testing::runInOwnProcessGroup(m_process);
        m_process.start(QStandardPaths::findExecutable(QStringLiteral("xterm")), {});
        waitUntil([this] { return (m_window = find()) != 0; });
    }
    ~Terminal() { testing::endProcessGroup(m_process); }

    std::uint32_t window() const { return m_window; }

    // "add,fullscreen", "remove,maximized_vert,maximized_horz", ...: done once the window has the state.
    bool change(const char* action, const char* state) {
        const QString change = QString::fromLatin1(action) + QLatin1Char(',') + QString::fromLatin1(state);
        QProcess wmctrl;
        wmctrl.start(
            QStandardPaths::findExecutable(QStringLiteral("wmctrl")),
            {QStringLiteral("-i"), QStringLiteral("-r"), QString::number(m_window), QStringLiteral("-b"), change});
        if (!wmctrl.waitForFinished(toolLimitMs) || wmctrl.exitCode() != 0) {
            return false;
        }
        const bool adds = QLatin1String(action) == QLatin1String("add");
        const std::uint32_t atom = m_outside.atom(
            std::string_view(state) == "fullscreen" ? "_NET_WM_STATE_FULLSCREEN" : "_NET_WM_STATE_MAXIMIZED_HORZ");
        return waitUntil([&] { return hasState(atom) == adds; });
    }

private:
    std::uint32_t find() {
        const auto pid = static_cast<std::uint32_t>(m_process.processId());
        for (const std::uint32_t client : m_outside.cardinals(m_outside.root(), "_NET_CLIENT_LIST")) {
            if (m_outside.cardinals(client, "_NET_WM_PID") == std::vector<std::uint32_t>{pid}) {
                return client;
            }
        }
        return 0;
    }

    bool hasState(std::uint32_t atom) {
        const auto states = m_outside.cardinals(m_window, "_NET_WM_STATE");
        return std::ranges::find(states, atom) != states.end();
    }

    testing::Outside& m_outside;
    QProcess m_process;
    std::uint32_t m_window = 0;
};

// The notch controller with the desktop's own clock, timers and windows: the app in front as the shared
// watcher follows it on this display.
class FullScreenOnX11 : public ::testing::Test, protected testing::SurfaceHarness {
protected:
    void SetUp() override {
        ASSERT_TRUE(dock.isRunning()) << "tint2 did not reserve the top strip (scripts/install-deps installs it)";
        ASSERT_NE(terminal.window(), 0U) << "xterm made no window (scripts/install-deps installs it)";
        ASSERT_TRUE(waitUntil([&] { return activeWindow() == terminal.window(); }));
        ASSERT_TRUE(terminal.change("add", "maximized_vert,maximized_horz"));
    }

    void makeController() {
        NotchWindowController::Dependencies d;
        d.system = desktopSystem();
        SurfaceServices s = services();
        s.frontmost = &watcher;
        s.frontmostAppWindows = InterruptionGate::frontmostAppWindowsReader(
            &watcher, std::make_shared<X11Session>(testing::testDesktop().name()));
        controller = std::make_unique<NotchWindowController>(s, commands(), std::move(d));
        controller->onReminderShown = [this](const Reminder& reminder) { shown.push_back(reminder); };
    }

    std::uint32_t activeWindow() {
        const auto active = outside.cardinals(outside.root(), "_NET_ACTIVE_WINDOW");
        return active.empty() ? 0 : active.front();
    }

    bool pillShows() const { return controller->panel().isVisible(); }
    bool reminderShows() const { return controller->reminder().current().has_value(); }
    bool reminderHeld() const { return !reminderShows() && controller->reminder().held().has_value(); }

    testing::Outside outside;
    testing::TopDock dock{testing::testDesktop().name()};
    Terminal terminal{outside};
    FrontmostAppWatcher watcher{
        FrontmostAppWatcher::Sources{testing::testDesktop().name(), RunningApps(), std::chrono::milliseconds(1000)}};
    testing::LogCapture log;
    std::unique_ptr<NotchWindowController> controller;
    std::vector<Reminder> shown;
};

TEST_F(FullScreenOnX11, OnlyFullScreenHidesThePillAndHoldsRemindersUntilItEnds) {
    int appSwitches = 0;
    QObject::connect(&watcher, &FrontmostAppWatcher::frontmostChanged, [&appSwitches] { ++appSwitches; });
    watcher.start();
    ASSERT_TRUE(waitUntil([&] { return watcher.hasReported(); }));
    makeController();
    controller->start();
    ASSERT_TRUE(controller->placement().has_value());
    EXPECT_DOUBLE_EQ(controller->placement()->menuBarHeight, testing::TopDock::height);

    // Maximized under the panel: the pill stays and a reminder shows.
    EXPECT_TRUE(pillShows());
    const Reminder reminder = testing::sampleSwapReminder();
    controller->showReminder(reminder);
    EXPECT_TRUE(reminderShows());

    ASSERT_TRUE(terminal.change("add", "fullscreen"));
    EXPECT_TRUE(waitUntil([&] { return !pillShows() && reminderHeld(); }));
    EXPECT_EQ(log.count(QStringLiteral("tolvenmark.notch"), QStringLiteral("Pill hidden (full-screen app)")), 1);

    // Back to maximized, the same app in front all along.
    ASSERT_TRUE(terminal.change("remove", "fullscreen"));
    EXPECT_TRUE(waitUntil([&] { return pillShows() && reminderShows(); }));
    EXPECT_EQ(appSwitches, 1);
    controller->stop();
}

TEST_F(FullScreenOnX11, AtStartAFullScreenAppHoldsTheFirstReminderUnseen) {
    ASSERT_TRUE(terminal.change("add", "fullscreen"));
    makeController(); // the watcher has not reported yet
    controller->start();
    controller->showReminder(testing::sampleSwapReminder());
    EXPECT_TRUE(reminderHeld());
    EXPECT_FALSE(pillShows());
    EXPECT_TRUE(shown.empty());
    controller->stop();
}

} // namespace
} // namespace tolvenmark

int main(int argc, char** argv) {
    return tolvenmark::testing::runOnTestDesktop(argc, argv);
}
