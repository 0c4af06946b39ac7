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
#include "platform/x11/X11Windows.h"

#include <QProcess>
#include <QStandardPaths>
#include <algorithm>
#include <gtest/gtest.h>
#include <string_view>

namespace tolvenmark {
namespace {

using testing::waitUntil;

constexpr int toolLimitMs = 15000;

bool wmctrl(const QStringList& arguments) {
    QProcess wmctrl;
    wmctrl.start(QStandardPaths::findExecutable(QStringLiteral("wmctrl")), arguments);
    return wmctrl.waitForFinished(toolLimitMs) && wmctrl.exitCode() == 0;
}

// An xterm of the test's own, its window found by the process that made it; its state changed through
// wmctrl, as a user's keyboard shortcut would through the window manager. With `secondWindow` the xterm runs
// another xterm: two windows of one app, the second one in front.
class Terminal {
public:
    explicit Terminal(testing::Outside& outside, bool secondWindow = false) : m_outside(outside) {
        const auto before = m_outside.cardinals(m_outside.root(), "_NET_CLIENT_LIST");
        const QString xterm = QStandardPaths::findExecutable(QStringLiteral("xterm"));
        testing::runInOwnProcessGroup(m_process);
        m_process.start(xterm, secondWindow ? QStringList{QStringLiteral("-e"), xterm} : QStringList{});
        waitUntil([this] { return (m_window = find()) != 0; });
        if (secondWindow) {
            waitUntil([&] {
                for (const std::uint32_t client : m_outside.cardinals(m_outside.root(), "_NET_CLIENT_LIST")) {
                    if (client != m_window && std::ranges::find(before, client) == before.end()) {
                        m_second = client;
                    }
                }
                return m_second != 0;
            });
        }
    }
    ~Terminal() { testing::endProcessGroup(m_process); }

    std::uint32_t window() const { return m_window; }
    std::uint32_t second() const { return m_second; }
    // The window the user works in at the start.
    std::uint32_t front() const { return m_second != 0 ? m_second : m_window; }

    // "add,fullscreen", "remove,maximized_vert,maximized_horz", ...: done once the window has the state.
    bool change(const char* action, const char* state) { return change(front(), action, state); }
    bool change(std::uint32_t window, const char* action, const char* state) {
        const QString change = QString::fromLatin1(action) + QLatin1Char(',') + QString::fromLatin1(state);
        if (!wmctrl(
                {QStringLiteral("-i"), QStringLiteral("-r"), QString::number(window), QStringLiteral("-b"), change})) {
            return false;
        }
        const bool adds = QLatin1String(action) == QLatin1String("add");
        const std::uint32_t atom = m_outside.atom(
            std::string_view(state) == "fullscreen" ? "_NET_WM_STATE_FULLSCREEN" : "_NET_WM_STATE_MAXIMIZED_HORZ");
        return waitUntil([&] { return hasState(window, atom) == adds; });
    }

    // Brings the window to the front, as a click on it would.
    bool activate(std::uint32_t window) {
        return wmctrl({QStringLiteral("-i"), QStringLiteral("-a"), QString::number(window)}) && waitUntil([&] {
                   const auto active = m_outside.cardinals(m_outside.root(), "_NET_ACTIVE_WINDOW");
                   return !active.empty() && active.front() == window;
               });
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

    bool hasState(std::uint32_t window, std::uint32_t atom) {
        const auto states = m_outside.cardinals(window, "_NET_WM_STATE");
        return std::ranges::find(states, atom) != states.end();
    }

    testing::Outside& m_outside;
    QProcess m_process;
    std::uint32_t m_window = 0;
    std::uint32_t m_second = 0;
};

// The notch controller with the desktop's own clock, timers and windows: the app in front as the shared
// watcher follows it on this display.
class FullScreenOnX11 : public ::testing::Test, protected testing::SurfaceHarness {
protected:
    explicit FullScreenOnX11(bool twoWindows = false) : terminal(outside, twoWindows) {}

    void SetUp() override {
        ASSERT_TRUE(dock.isRunning()) << "tint2 did not reserve the top strip (scripts/install-deps installs it)";
        ASSERT_NE(terminal.front(), 0U) << "xterm made no window (scripts/install-deps installs it)";
        ASSERT_TRUE(waitUntil([&] { return activeWindow() == terminal.front(); }));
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
    Terminal terminal;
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

// One app, two windows: a full-screen one and a maximized one. openbox stacks the full-screen window above the
// panels only while it is in front: behind the other window it leaves the pill in view.
class TwoWindowsOnX11 : public FullScreenOnX11 {
protected:
    TwoWindowsOnX11() : FullScreenOnX11(true) {}
};

TEST_F(TwoWindowsOnX11, AFullScreenWindowHidesThePillOnlyWhileItIsInFront) {
    ASSERT_NE(terminal.second(), 0U);
    watcher.start();
    ASSERT_TRUE(waitUntil([&] { return watcher.hasReported(); }));
    makeController();
    controller->start();
    // openbox raises the window it makes full screen; the user goes back to work in the other one.
    ASSERT_TRUE(terminal.change(terminal.window(), "add", "fullscreen"));
    ASSERT_TRUE(terminal.activate(terminal.window()));
    ASSERT_TRUE(terminal.activate(terminal.second()));
    // Both windows are the one app's, the maximized one in front.
    const X11Windows windows(X11Windows::Sources{std::make_shared<X11Session>(testing::testDesktop().name()),
                                                 RunningApps(), std::chrono::milliseconds(5000)});
    ASSERT_TRUE(waitUntil([&] {
        const auto appWindows = InterruptionGate::frontmostAppWindows(watcher.frontmost(), windows);
        return appWindows.size() == 2 && appWindows.front().sizing == FrontWindow::Sizing::maximized;
    }));

    const Reminder reminder = testing::sampleSwapReminder();
    controller->showReminder(reminder);
    EXPECT_TRUE(pillShows());
    EXPECT_TRUE(reminderShows());

    ASSERT_TRUE(terminal.activate(terminal.window()));
    EXPECT_TRUE(waitUntil([&] { return !pillShows() && reminderHeld(); }));

    ASSERT_TRUE(terminal.activate(terminal.second()));
    EXPECT_TRUE(waitUntil([&] { return pillShows() && reminderShows(); }));
    controller->stop();
}

} // namespace
} // namespace tolvenmark

int main(int argc, char** argv) {
    return tolvenmark::testing::runOnTestDesktop(argc, argv);
}
