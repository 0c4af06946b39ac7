/*
 * Tests InterruptionGate, which reports whether the user is busy from its busy readers and, once
 * started, calls its owner's onChange one second after the app, desktop or window in front last
 * changed. The fixture gives the gate a fixed full-screen window reader and busy readers backed by
 * its own fields. It plays switches by emitting the watcher's signals by hand, and a FakeScheduler
 * gives a timeline the test steps exactly. A parameterized suite pins windowsCover's geometry
 * rules. The X11 tests run a scripted window manager on a private Xvfb display to show that real
 * window-manager changes reach the gate and its window reader.
 */
#include "reminders/InterruptionGate.h"

#include "fakes/FakeProcTree.h"
#include "fakes/FakeScheduler.h"
#include "fakes/LogCapture.h"
#include "fakes/WaitUntil.h"
#include "fakes/XvfbDisplay.h"
#include "platform/desktop/DesktopEntryIndex.h"
#include "platform/x11/FrontmostAppWatcher.h"
#include "platform/x11/X11Session.h"
#include "platform/x11/X11Windows.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <ostream>

namespace tolvenmark {
namespace {

using ::testing::ElementsAre;
using testing::FakeScheduler;
using ::testing::IsEmpty;

const QString reminders = QStringLiteral("tolvenmark.reminders");

// A gate whose busy signals and app switches the test plays: the watcher is never started, the test emits
// its signals.
class InterruptionGateTest : public ::testing::Test {
protected:
    std::unique_ptr<InterruptionGate> makeGate() {
        // The window reader always returns one 10×10 full-screen window. The busy reader builds
        // fresh BusySignals on every call, so changing the fixture's fields between isBusy calls
        // changes what the gate sees. The fourth reader is left null.
        auto gate = std::make_unique<InterruptionGate>(
            &switches,
            [] {
                return std::vector<FrontWindow>{{QRectF(0, 0, 10, 10), FrontWindow::Sizing::fullScreen}};
            },
            [this] {
                BusySignals signals;
                signals.readers = BusySignals::Readers{[this] { return assertions; }, [this] { return microphone; },
                                                       [this] { return camera; }, nullptr, std::chrono::seconds(10)};
                return signals;
            },
            scheduler.scheduling());
        // Records the scheduler's elapsed time at each call, so tests can check both how many
        // checks ran and when.
        gate->onChange = [this] { changes.push_back(scheduler.elapsed()); };
        return gate;
    }

    // The watcher is never started, so this emit is the only way its frontmostChanged signal
    // reaches the gate's connection. std::nullopt means no app is named.
    void appSwitch() { Q_EMIT switches.frontmostChanged(std::nullopt); }
    void desktopSwitch() { Q_EMIT switches.desktopChanged(); }
    std::vector<QString> busyLines() const { return log.texts(reminders, QtInfoMsg); }

    testing::LogCapture log;
    // No display name is given, so this watcher only serves as a source of signals the test emits.
    FrontmostAppWatcher switches{FrontmostAppWatcher::Sources{std::nullopt, RunningApps(), {}}};
    FakeScheduler scheduler;
    std::vector<DisplayAssertion> assertions;
    std::vector<std::int32_t> microphone;
    bool camera = false;
    std::vector<double> changes; // when onChange ran, on the scheduler's timeline
};

// The sequence of isBusy calls logs three lines. The first idle call logs nothing, the repeated
// call with the player logs nothing more, and adding the mic and camera logs the joined reasons.
// Clearing everything logs "no longer busy" once, and the idle repeat logs nothing.
TEST_F(InterruptionGateTest, LogsOnlyWhenTheReasonsChange) {
    const auto gate = makeGate();
    EXPECT_FALSE(gate->isBusy());
    EXPECT_THAT(busyLines(), IsEmpty()); // nothing found first: nothing to say

    assertions = {{7, "player"}};
    EXPECT_TRUE(gate->isBusy());
    EXPECT_TRUE(gate->isBusy());
    EXPECT_THAT(busyLines(), ElementsAre(QStringLiteral("Busy: player keeps the display awake")));

    // Reasons are joined with "; " in the order display, mic, camera, and a microphone user is
    // named by its process number.
    microphone = {42};
    camera = true;
    EXPECT_TRUE(gate->isBusy());
    assertions.clear();
    microphone.clear();
    camera = false;
    EXPECT_FALSE(gate->isBusy());
    EXPECT_FALSE(gate->isBusy());
    EXPECT_THAT(
        busyLines(),
        ElementsAre(QStringLiteral("Busy: player keeps the display awake"),
                    QStringLiteral("Busy: player keeps the display awake; Process 42 is using the mic; a camera is on"),
                    QStringLiteral("Busy: no longer busy")));
}

// Each switch restarts the one-second wait. With switches at 0, 0.4 and 0.8, nothing has run at
// 1.7 and the single change lands at 1.8. The earlier pending checks do not fire later.
TEST_F(InterruptionGateTest, ABurstOfSwitchesGivesOneChangeASecondAfterTheLast) {
    const auto gate = makeGate();
    gate->start();
    appSwitch();
    scheduler.advance(0.4);
    desktopSwitch();
    scheduler.advance(0.4);
    appSwitch();
    scheduler.advance(0.9);
    EXPECT_THAT(changes, IsEmpty());
    scheduler.advance(0.1);
    EXPECT_THAT(changes, ElementsAre(::testing::DoubleEq(1.8)));
    scheduler.advance(10);
    EXPECT_EQ(changes.size(), 1U);
}

// The switch before start is ignored, and the second start adds no second connection, since that
// would double the requests counted at the end.
TEST_F(InterruptionGateTest, WatchesSwitchesOnlyWhileStarted) {
    const auto gate = makeGate();
    appSwitch(); // not started
    gate->start();
    gate->start(); // once only
    EXPECT_TRUE(gate->isStarted());
    desktopSwitch();
    scheduler.advance(1);
    EXPECT_EQ(changes.size(), 1U);

    appSwitch();
    // The appSwitch just above had queued a check. Stopping drops it, and the desktopSwitch after
    // stop queues nothing, so five seconds pass with no change.
    gate->stop(); // cancels the pending check
    EXPECT_FALSE(gate->isStarted());
    desktopSwitch();
    scheduler.advance(5);
    EXPECT_EQ(changes.size(), 1U);

    gate->start();
    appSwitch();
    scheduler.advance(1);
    EXPECT_EQ(changes.size(), 2U);
    // The three requests are the desktopSwitch, the appSwitch that stop cancelled, and the
    // appSwitch after the restart.
    EXPECT_EQ(scheduler.requests().size(), 3U); // one per switch seen while started
}

// Leaving full screen keeps the same app in front: the gate checks again all the same.
TEST_F(InterruptionGateTest, AChangeOfTheWindowInFrontIsCheckedLikeASwitch) {
    const auto gate = makeGate();
    // This emit comes before start, so it must be ignored. The change at 1.5 then comes from the
    // emit at 0.5 restarting the wait begun at 0.
    Q_EMIT switches.frontWindowChanged(); // not started
    gate->start();
    Q_EMIT switches.frontWindowChanged();
    scheduler.advance(0.5);
    Q_EMIT switches.frontWindowChanged();
    scheduler.advance(1);
    EXPECT_THAT(changes, ElementsAre(::testing::DoubleEq(1.5)));
}

// The check queued by appSwitch is still held by the scheduler after the gate is gone. Running it
// must not reach onChange.
TEST_F(InterruptionGateTest, AGateDestroyedWithACheckPendingCallsNothing) {
    auto gate = makeGate();
    gate->start();
    appSwitch();
    gate.reset();
    scheduler.advance(5);
    EXPECT_THAT(changes, IsEmpty());
}

TEST_F(InterruptionGateTest, WindowsAreReadThroughTheOwnersReader) {
    const auto gate = makeGate();
    EXPECT_THAT(gate->frontmostAppWindows(),
                ElementsAre(FrontWindow{QRectF(0, 0, 10, 10), FrontWindow::Sizing::fullScreen}));
    // With no window reader, frontmostAppWindows returns an empty list rather than calling through
    // a null reader.
    const InterruptionGate unread(nullptr, nullptr, nullptr);
    EXPECT_THAT(unread.frontmostAppWindows(), IsEmpty());
}

using Sizing = FrontWindow::Sizing;

// One windowsCover case. windows lists the front app's windows front first, and covers is the
// expected answer for the test's screen.
struct CoverCase {
    const char* name;
    std::vector<FrontWindow> windows;
    bool covers;
};

// Gives gtest the case name to print in failure messages instead of dumping the struct.
void PrintTo(const CoverCase& c, std::ostream* out) {
    *out << c.name;
}

FrontWindow client(QRectF frame) {
    return {frame, Sizing::client};
}

// A client-sized window whose third field is set; the cases treat it as a dialog that does not
// hide a full-screen window behind it.
FrontWindow dialog(QRectF frame) {
    return {frame, Sizing::client, true};
}

class WindowsCover : public ::testing::TestWithParam<CoverCase> {};

// A 1920 × 1080 screen at x 1920 (the second of two), with a 30-pixel top panel: a maximized window fills
// it below the panel.
TEST_P(WindowsCover, FullScreenOrClientSizedOverTheWholeScreen) {
    // The screen's left edge is at 1920, so frames starting at x 0 lie on the other screen.
    EXPECT_EQ(InterruptionGate::windowsCover(GetParam().windows, QRectF(1920, 0, 1920, 1080)), GetParam().covers);
}

// Windows are listed front first. A maximized window never covers, even at full height. A
// full-screen window covers if it reaches this screen and nothing on this screen is ahead of it
// but dialogs; a small client window or a maximized one ahead of it blocks it. Client-sized
// windows cover only when together they fill the whole rectangle, in any order and with overlaps
// allowed. A one-pixel gap fails, and a maximized window does not fill a gap. An empty list never
// covers. Test names come from each case's name.
INSTANTIATE_TEST_SUITE_P(
    Screen, WindowsCover,
    ::testing::Values(
        CoverCase{"Maximized", {{{1920, 30, 1920, 1050}, Sizing::maximized}}, false},
        CoverCase{"MaximizedWithoutAPanel", {{{1920, 0, 1920, 1080}, Sizing::maximized}}, false},
        CoverCase{"FullScreen", {{{1920, 0, 1920, 1080}, Sizing::fullScreen}}, true},
        CoverCase{"FullScreenOverBothScreens", {{{0, 0, 3840, 1080}, Sizing::fullScreen}}, true},
        CoverCase{"FullScreenOnTheOtherScreen", {{{0, 0, 1920, 1080}, Sizing::fullScreen}}, false},
        // Window managers stack a full-screen window above the panels only while it is in front.
        CoverCase{"FullScreenBehindAMaximizedOne",
                  {{{1920, 30, 1920, 1050}, Sizing::maximized}, {{1920, 0, 1920, 1080}, Sizing::fullScreen}},
                  false},
        CoverCase{"FullScreenBeforeAMaximizedOne",
                  {{{1920, 0, 1920, 1080}, Sizing::fullScreen}, {{1920, 30, 1920, 1050}, Sizing::maximized}},
                  true},
        CoverCase{"FullScreenBehindAMaximizedOneOnTheOtherScreen",
                  {{{0, 30, 1920, 1050}, Sizing::maximized}, {{1920, 0, 1920, 1080}, Sizing::fullScreen}},
                  true},
        CoverCase{"FullScreenUnderADialog",
                  {dialog({2500, 300, 600, 400}), {{1920, 0, 1920, 1080}, Sizing::fullScreen}},
                  true},
        CoverCase{"FullScreenBehindAMaximizedOnesDialog",
                  {dialog({2500, 300, 600, 400}),
                   {{1920, 30, 1920, 1050}, Sizing::maximized},
                   {{1920, 0, 1920, 1080}, Sizing::fullScreen}},
                  false},
        CoverCase{"FullScreenBehindASmallWindow",
                  {client({2500, 300, 600, 400}), {{1920, 0, 1920, 1080}, Sizing::fullScreen}},
                  false},
        CoverCase{"ClientSizedBelowThePanel", {client({1920, 30, 1920, 1050})}, false},
        CoverCase{"WholeScreen", {client({1920, 0, 1920, 1080})}, true},
        CoverCase{"OnePixelNarrower", {client({1920, 0, 1919, 1080})}, false},
        CoverCase{"OnePixelRight", {client({1921, 0, 1920, 1080})}, false},
        CoverCase{"OnePixelBelowTheTop", {client({1920, 1, 1920, 1079})}, false},
        CoverCase{"OnePixelShort", {client({1920, 0, 1920, 1079})}, false},
        CoverCase{"StackedWithoutAGap", {client({1920, 0, 1920, 500}), client({1920, 500, 1920, 580})}, true},
        CoverCase{"StackedWithAGap", {client({1920, 0, 1920, 500}), client({1920, 501, 1920, 579})}, false},
        CoverCase{
            "AMaximizedWindowBridgesNoGap",
            {client({1920, 0, 1920, 500}), {{1920, 30, 1920, 1050}, Sizing::maximized}, client({1920, 600, 1920, 480})},
            false},
        CoverCase{"StackedUnsorted", {client({1920, 600, 1920, 480}), client({1920, 0, 1920, 600})}, true},
        CoverCase{"OverlappingUnsorted",
                  {client({1920, 900, 1920, 180}), client({1920, 0, 1920, 500}), client({1920, 400, 1920, 600})},
                  true},
        CoverCase{"OtherScreensWindow", {client({0, 0, 1920, 1080})}, false},
        CoverCase{"NarrowWindowsSideBySide", {client({1920, 0, 960, 1080}), client({2880, 0, 960, 1080})}, false},
        CoverCase{"Empty", {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The window manager switches desktops, or changes the state of the window in front, on a display of the
// test's own: the shared watcher sees it, and the gate's owner hears of it a second later.
TEST(InterruptionGateOnX11, ADesktopSwitchOrTheWindowInFrontChangingReachesTheOwner) {
    // This test fails when Xvfb is missing, while the next test skips.
    testing::XvfbDisplay xvfb;
    ASSERT_TRUE(xvfb.isRunning()) << "Xvfb is not available";
    testing::FakeWindowManager wm(xvfb.name());
    wm.setCurrentDesktop(0);
    // This window belongs to process 4242 and starts full-screen; it is made the active window so
    // the watcher has an app in front.
    const auto front = wm.create({.pid = 4242, .states = {"_NET_WM_STATE_FULLSCREEN"}});
    wm.setActiveWindow(front);
    testing::FakeProcTree tree;
    FrontmostAppWatcher watcher(FrontmostAppWatcher::Sources{
        xvfb.name(),
        RunningApps(tree.root(), std::make_shared<DesktopEntryIndex>(tree.root(), std::vector<std::string>{}, "")),
        std::chrono::milliseconds(1000)});
    int reports = 0;
    QObject::connect(&watcher, &FrontmostAppWatcher::frontmostChanged, [&reports] { ++reports; });
    watcher.start();
    // Waits for the watcher's first report so that the count of one checked at the end shows that
    // leaving full screen reported no new app.
    ASSERT_TRUE(testing::waitUntil([&] { return reports == 1; }));

    FakeScheduler scheduler;
    // The gate is given no window or busy reader; only its watching of switches is under test
    // here.
    InterruptionGate gate(&watcher, nullptr, nullptr, scheduler.scheduling());
    int changes = 0;
    gate.onChange = [&changes] { ++changes; };
    gate.start();
    wm.setCurrentDesktop(1);
    // The watcher hears of the desktop change from the X server asynchronously, so the test waits
    // until exactly one check is queued before stepping the clock by the one-second delay.
    ASSERT_TRUE(testing::waitUntil([&] { return scheduler.pendingCount() == 1; }));
    scheduler.advance(1);
    EXPECT_EQ(changes, 1);

    // The app in front leaves full screen.
    wm.setStates(front, {});
    // Clearing the window's states arrives as a front-window change, which queues a check just
    // like a desktop switch.
    ASSERT_TRUE(testing::waitUntil([&] { return scheduler.pendingCount() == 1; }));
    scheduler.advance(1);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(reports, 1); // the app in front stayed the same
}

// Until the shared watcher first reports, the reader asks the window manager which app is in front: at
// start a full-screen app is seen at once.
TEST(InterruptionGateOnX11, BeforeTheWatcherReportsTheWindowManagerNamesTheAppInFront) {
    testing::XvfbDisplay xvfb;
    if (!xvfb.isRunning()) {
        GTEST_SKIP() << "Xvfb is not available";
    }
    testing::FakeWindowManager wm(xvfb.name());
    const auto front = wm.create({.geometry = {0, 0, 1280, 800}, .pid = 4242, .states = {"_NET_WM_STATE_FULLSCREEN"}});
    // The first list is the client list and the second is the stacking list, as in the next test.
    wm.setClients({front}, {front});
    wm.setActiveWindow(front);
    testing::FakeProcTree tree;
    const RunningApps apps(tree.root(),
                           std::make_shared<DesktopEntryIndex>(tree.root(), std::vector<std::string>{}, ""));
    FrontmostAppWatcher watcher(FrontmostAppWatcher::Sources{xvfb.name(), apps, std::chrono::milliseconds(1000)});
    // The watcher is never started, so it has not reported. The reader must ask the window manager
    // for the active window itself and read that window's frame and full-screen state.
    const auto read = InterruptionGate::frontmostAppWindowsReader(
        &watcher, X11Windows(X11Windows::Sources{std::make_shared<X11Session>(xvfb.name()), apps,
                                                 std::chrono::milliseconds(5000)}));
    EXPECT_THAT(read(), ElementsAre(FrontWindow{QRectF(0, 0, 1280, 800), FrontWindow::Sizing::fullScreen}));
}

// One app with a full-screen window and a maximized one: the order the window manager stacks them decides,
// read from the window manager's stacking list through the system's reader. A dialog of the full-screen window
// in front of it keeps it in front.
TEST(InterruptionGateOnX11, AFullScreenWindowCoversOnlyWhileItIsTheAppsWindowInFront) {
    testing::XvfbDisplay xvfb;
    ASSERT_TRUE(xvfb.isRunning()) << "Xvfb is not available";
    testing::FakeWindowManager wm(xvfb.name());
    const auto fullScreen =
        wm.create({.geometry = {0, 0, 1280, 800}, .pid = 4242, .states = {"_NET_WM_STATE_FULLSCREEN"}});
    // Both maximize states are set, so the reader sizes this window as maximized even though its
    // frame does not fill the screen.
    const auto maximized = wm.create({.geometry = {0, 30, 1280, 770},
                                      .pid = 4242,
                                      .states = {"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"}});
    const auto itsDialog = wm.create({.geometry = {400, 300, 300, 200}, .pid = 4242, .transientFor = fullScreen});
    testing::FakeProcTree tree;
    const X11Windows windows(X11Windows::Sources{
        std::make_shared<X11Session>(xvfb.name()),
        RunningApps(tree.root(), std::make_shared<DesktopEntryIndex>(tree.root(), std::vector<std::string>{}, "")),
        std::chrono::milliseconds(5000)});
    // Reads every window of process 4242 through X11Windows and asks whether they cover the
    // 1280×800 screen.
    const auto covers = [&] {
        return InterruptionGate::windowsCover(InterruptionGate::frontmostAppWindows(4242, windows),
                                              QRectF(0, 0, 1280, 800));
    };
    // _NET_CLIENT_LIST_STACKING runs from bottom to top.
    wm.setClients({fullScreen, maximized, itsDialog}, {maximized, fullScreen, itsDialog});
    EXPECT_TRUE(covers());
    // The maximized window is now on top of the stack, ahead of the full-screen one, so nothing
    // covers.
    wm.setClients({fullScreen, maximized, itsDialog}, {itsDialog, fullScreen, maximized});
    EXPECT_FALSE(covers());
    // The client list alone, in the order the windows were made, says nothing of which is in front.
    wm.setClients({maximized, fullScreen, itsDialog}, {itsDialog, fullScreen, maximized});
    EXPECT_FALSE(covers());
}

} // namespace
} // namespace tolvenmark
