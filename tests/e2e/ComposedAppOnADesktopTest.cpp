// The application as its shell composes it, in this process on a desktop of the test's own: Xvfb with openbox,
// tint2 along the top reserving its strip, and an xterm in front whose state wmctrl changes and into which XTEST
// types. Only what makes a reminder due is the test's: the machine's readings, the wall clock and the clock the
// typing lull is counted by. The app in front, the key presses, the front app's windows, the X connection they
// share and the pill are the app's own. In the menu-bar mode a tint2 with an XEmbed tray takes the panel's place
// and holds the app's icon.
#include "DesktopScreen.h"
#include "Terminal.h"
#include "app/AppHarness.h"
#include "fakes/FakeProcTree.h"
#include "fakes/Tint2Panel.h"
#include "fakes/TopDock.h"
#include "fakes/XTestInput.h"
#include "fakes/XvfbDisplay.h"
#include "notch/MenuBarController.h"
#include "notch/MenuBarPopover.h"
#include "platform/desktop/DesktopEntryIndex.h"
#include "platform/kernel/PhysicalMemory.h"
#include "platform/x11/FrontmostAppWatcher.h"
#include "platform/x11/KeyPressWatcher.h"
#include "services/AppMenuAdapter.h"
#include "settings/AppSettings.h"
#include "x11/X11TestDesktop.h"

#include <QElapsedTimer>
#include <QMenu>
#include <unistd.h>

namespace tolvenmark {
namespace {

using e2e::patience;
using testing::waitUntil;

// How soon the pill and its reminder are back once the window manager took the window out of full screen.
constexpr std::chrono::milliseconds backWithin{2000};

// The app with every desktop source its shell's, on a machine that has been up for four days.
class ShippedApp : public testing::AppTest {
protected:
    ShippedApp() {
        machine.bootTime = clock.now() - 4 * 86400; // past the uptime from which heavy swap reminds
    }

    void TearDown() override { delegate.reset(); }

    // The harness's platform with every desktop source left to the shell: the app's display is the test's.
    AppPlatform shippedPlatform() {
        AppPlatform p = platform();
        p.scheduling.reset();
        p.x11Display = std::optional(testing::testDesktop().name());
        p.keyPressClock = [clock = clock] { return clock.now().seconds; };
        p.reminders.frontmostApp = nullptr;
        p.reminders.sinceLastKeyPress = nullptr;
        p.pillCanShow = nullptr;
        p.frontmostAppWindows = nullptr;
        p.notch = NotchWindowController::Dependencies();
        p.menuBar = MenuBarController::Dependencies();
        return p;
    }

    std::optional<Date> lastShownAt() { return delegate->reminders().engine().state.lastShownAt; }

    // A new reading `after` seconds later, and what the app makes of it.
    void nextReading(double after = 60) {
        clock.advance(after);
        delegate->healthMonitor().poll(QStringLiteral("test"));
        settle();
    }

    // Heavy swap: at the next reading the scheduler decides to remind.
    void heavySwapReminderDue() {
        machine.swap = SwapUsage{5'000'000'000, 8'000'000'000};
        nextReading();
        ASSERT_TRUE(delegate->reminders().decision().has_value());
        ASSERT_NE(delegate->reminders().decision()->reason(), nullptr);
        EXPECT_TRUE(delegate->reminders().decision()->reason()->is<ReminderReason::HeavySwap>());
    }
};

class ComposedAppOnADesktop : public ShippedApp {
protected:
    void SetUp() override {
        ASSERT_TRUE(screen.isConnected());
        ASSERT_TRUE(dock.isRunning()) << "tint2 did not reserve the top strip (scripts/install-deps installs it)";
        ASSERT_NE(terminal.window(), 0U) << "xterm made no window (scripts/install-deps installs it)";
        ASSERT_TRUE(waitUntil([&] { return screen.activeWindow() == terminal.window(); }, patience));
        ASSERT_TRUE(terminal.change("add", "maximized_vert,maximized_horz", "_NET_WM_STATE_MAXIMIZED_HORZ"));
        UserDefaults(defaultsFile()).setBool("WelcomeShown", true);
    }

    // Launched, with the pill on screen under the panel and the xterm known as the app in front.
    void launchOnTheDesktop(AppPlatform p) {
        delegate = std::make_unique<AppDelegate>(std::move(p));
        delegate->applicationDidFinishLaunching();
        ASSERT_TRUE(waitUntil([&] { return pillShows(); }, patience));
        ASSERT_TRUE(waitUntil(
            [&] { return delegate->desktop().frontmost().frontmost() == std::optional<pid_t>(xtermPid()); }, patience));
    }

    pid_t xtermPid() const { return static_cast<pid_t>(terminal.processId()); }

    // The pill's window as the X server shows it.
    bool pillShows() { return screen.hasViewableDock(::getpid()); }
    bool reminderShows() { return delegate->notchWindow().reminder().current().has_value(); }
    bool reminderHeld() { return !reminderShows() && delegate->notchWindow().reminder().held().has_value(); }

    e2e::Screen screen{testing::testDesktop().name()};
    testing::TopDock dock{testing::testDesktop().name()};
    e2e::Terminal terminal{testing::testDesktop().name(), screen};
};

TEST_F(ComposedAppOnADesktop, FullScreenHoldsADueReminderUnseenAndLeavingItBringsThePillAndTheReminderBack) {
    ASSERT_NO_FATAL_FAILURE(launchOnTheDesktop(shippedPlatform()));

    ASSERT_TRUE(terminal.change("add", "fullscreen", "_NET_WM_STATE_FULLSCREEN"));
    ASSERT_TRUE(waitUntil([&] { return !pillShows(); }, patience));
    EXPECT_EQ(log.count(QStringLiteral("tolvenmark.notch"), QStringLiteral("Pill hidden (full-screen app)")), 1);

    // The scheduler decides to remind; the pill holds the reminder, which does not count as seen.
    ASSERT_NO_FATAL_FAILURE(heavySwapReminderDue());
    EXPECT_TRUE(reminderHeld());
    EXPECT_FALSE(pillShows());
    EXPECT_EQ(lastShownAt(), std::nullopt);

    // Out of full screen, the same xterm in front all along.
    ASSERT_TRUE(terminal.change("remove", "fullscreen", "_NET_WM_STATE_FULLSCREEN"));
    QElapsedTimer sinceLeft;
    sinceLeft.start();
    const auto back = [&] { return pillShows() && reminderShows(); };
    const bool inTime = waitUntil(back, backWithin);
    EXPECT_TRUE(inTime || waitUntil(back, patience)) << "the pill or its reminder never came back";
    EXPECT_TRUE(inTime) << "back after " << sinceLeft.elapsed() << " ms";
    EXPECT_EQ(lastShownAt(), clock.now());
    EXPECT_EQ(screen.activeWindow(), terminal.window());
}

// The quit reminder names the xterm, the app in front, which holds half of this machine's memory.
class QuitReminderOnADesktop : public ComposedAppOnADesktop {
protected:
    void SetUp() override {
        ComposedAppOnADesktop::SetUp();
        ASSERT_TRUE(hands.isConnected());
        tree.addApp("xterm", "XTerm", "/usr/bin/xterm");
        tree.add(
            {.pid = xtermPid(), .comm = "xterm", .exe = "/usr/bin/xterm", .rssAnonKB = physicalMemoryBytes() / 2048});
    }

    AppPlatform withTheXtermsMemory() {
        AppPlatform p = shippedPlatform();
        p.health.scanApps = true;
        ProcessMemoryReader::Sources sources;
        sources.root = tree.root();
        sources.desktop = std::make_shared<DesktopEntryIndex>(tree.root(), std::vector<std::string>{"/usr/share"}, "");
        sources.bootSeconds = [] { return 100.0; };
        sources.ticksPerSecond = 100;
        p.health.processReader = ProcessMemoryReader(sources);
        p.health.windowCounter = WindowCounter();
        p.health.canQuit = [](pid_t) { return true; };
        p.health.browserAppPaths = [] { return std::set<std::string>{}; };
        p.health.isBrowser = [](pid_t, const std::set<std::string>&) { return false; };
        return p;
    }

    // Critical pressure that the kernel reported long enough ago to count at the next reading.
    void criticalPressureForLong() {
        machine.kernelPressure = rawValue(MemoryPressure::critical);
        delegate->healthMonitor().memoryPressure().update(MemoryPressure::critical, MemoryPressureMonitor::viaSource);
        settle(); // the decision on the new level, before its time has passed
        clock.advance(HealthMonitor::heldPressure);
    }

    long typingWaits() const {
        return log.count(QStringLiteral("tolvenmark.reminders"),
                         QStringLiteral("The reminder to quit the app in front waits until typing stops"));
    }

    testing::FakeProcTree tree;
    testing::XTestInput hands{testing::testDesktop().name()};
};

TEST_F(QuitReminderOnADesktop, AKeyPressInTheAppHoldsItAndPointerMotionAloneDoesNot) {
    ASSERT_NO_FATAL_FAILURE(launchOnTheDesktop(withTheXtermsMemory()));
    const QString watching = QStringLiteral("Typing is told apart from other input by the key presses");
    const QString notWatching = QStringLiteral("Key presses are not told apart");
    ASSERT_TRUE(waitUntil(
        [&] {
            return log.count(QStringLiteral("tolvenmark.windows"), watching) +
                       log.count(QStringLiteral("tolvenmark.windows"), notWatching) >
                   0;
        },
        patience));
    EXPECT_EQ(log.count(QStringLiteral("tolvenmark.windows"), notWatching), 0);
    const KeyPressWatcher& keys = delegate->desktop().keyPresses();

    // Typed into the xterm a second before the reading.
    criticalPressureForLong();
    hands.pressKey();
    // Seen by the watcher; one that gave up leaves the lull to the idle time of every kind of input.
    EXPECT_TRUE(waitUntil([&] { return keys.secondsSinceKeyPress() == 0.0 || !keys.isWatching(); }, patience));
    nextReading(1);
    ASSERT_TRUE(delegate->reminders().quitCandidate().has_value());
    EXPECT_EQ(delegate->reminders().quitCandidate()->pid, xtermPid());
    EXPECT_EQ(typingWaits(), 1);
    EXPECT_FALSE(reminderShows());
    EXPECT_FALSE(delegate->notchWindow().reminder().held().has_value());
    EXPECT_EQ(lastShownAt(), std::nullopt);

    // A minute later, without a key but with the pointer moving over the xterm: the reminder names it.
    clock.advance(ReminderScheduler::typingLull);
    for (const auto& [x, y] : {std::pair{640, 400}, std::pair{20, 300}, std::pair{900, 600}}) {
        hands.movePointer(x, y);
    }
    hands.scrollDown();
    settle(); // the server has sent the app what the input made of it: the app reads that before the reading
    nextReading(1);
    ASSERT_TRUE(reminderShows());
    ASSERT_TRUE(delegate->notchWindow().reminder().current()->appToQuit.has_value());
    EXPECT_EQ(delegate->notchWindow().reminder().current()->appToQuit->name, QStringLiteral("XTerm"));
    EXPECT_EQ(lastShownAt(), clock.now());
}

// The menu-bar mode in tint2's XEmbed tray, whose right click pops up the icon's own menu: no bus, so the toolkit
// has no other tray to choose.
class TrayAppOnADesktop : public ShippedApp {
protected:
    void SetUp() override {
        ASSERT_TRUE(panel.isRunning()) << "tint2 (scripts/install-deps installs it)";
        ASSERT_TRUE(hands.isConnected());
        UserDefaults(defaultsFile()).setBool("WelcomeShown", true);
    }

    // Launched in the menu-bar mode, with the icon docked in the panel.
    void launchInTheTray() {
        delegate = std::make_unique<AppDelegate>(shippedPlatform());
        delegate->settings().setAppearance(AppearanceMode::menuBar);
        delegate->applicationDidFinishLaunching();
        ASSERT_TRUE(waitUntil(
            [&] {
                // Docked past the panel's padding; until then the icon waits at (0, 0).
                const auto icon = delegate->menuBar().statusItem().geometry();
                return delegate->activeSurface() == ActiveSurface::menuBar && icon && icon->left() > 0 &&
                       icon->top() >= 0 && icon->bottom() < testing::Tint2Panel::height;
            },
            patience));
    }

    testing::Tint2Panel panel{testing::testDesktop().name(), QColor(32, 33, 36)};
    testing::XTestInput hands{testing::testDesktop().name()};
};

TEST_F(TrayAppOnADesktop, TheTraysOwnMenuHoldsADueReminderUnseenUntilItCloses) {
    ASSERT_NO_FATAL_FAILURE(launchInTheTray());
    MenuBarController& bar = delegate->menuBar();
    const QMenu* menu = bar.trayMenu().menu();

    // The user's right click: the tray pops the menu up, not the app.
    const QPoint icon = bar.statusItem().geometry()->center();
    hands.movePointer(icon.x(), icon.y());
    hands.click(3);
    ASSERT_TRUE(waitUntil([&] { return menu->isVisible(); }, patience));

    ASSERT_NO_FATAL_FAILURE(heavySwapReminderDue());
    EXPECT_TRUE(bar.reminder().held().has_value());
    EXPECT_FALSE(bar.reminder().current().has_value());
    EXPECT_FALSE(bar.popover().isShown());
    EXPECT_EQ(lastShownAt(), std::nullopt);

    // Escape closes the menu; then the popover opens on the reminder, which counts as seen.
    hands.pressKey(9); // Escape on the usual keymaps
    ASSERT_TRUE(waitUntil([&] { return !menu->isVisible(); }, patience));
    EXPECT_TRUE(waitUntil([&] { return bar.popover().isShown() && bar.reminder().current().has_value(); }, patience));
    EXPECT_EQ(lastShownAt(), clock.now());
}

} // namespace
} // namespace tolvenmark

int main(int argc, char** argv) {
    // The app's busy signals ask the buses: none here, so that nothing on this machine keeps the pill busy.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tolvenmark-test-session-bus");
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/tolvenmark-test-system-bus");
    return tolvenmark::testing::runOnTestDesktop(argc, argv);
}
