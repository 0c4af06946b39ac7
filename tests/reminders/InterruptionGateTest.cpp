#include "reminders/InterruptionGate.h"

#include "fakes/FakeProcTree.h"
#include "fakes/FakeScheduler.h"
#include "fakes/LogCapture.h"
#include "fakes/WaitUntil.h"
#include "fakes/XvfbDisplay.h"
#include "platform/desktop/DesktopEntryIndex.h"
#include "platform/x11/FrontmostAppWatcher.h"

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
        auto gate = std::make_unique<InterruptionGate>(
            &switches, [] { return std::vector<QRectF>{QRectF(0, 0, 10, 10)}; },
            [this] {
                BusySignals signals;
                signals.readers = BusySignals::Readers{[this] { return assertions; }, [this] { return microphone; },
                                                       [this] { return camera; }, nullptr};
                return signals;
            },
            scheduler.scheduling());
        gate->onChange = [this] { changes.push_back(scheduler.elapsed()); };
        return gate;
    }

    void appSwitch() { Q_EMIT switches.frontmostChanged(std::nullopt); }
    void desktopSwitch() { Q_EMIT switches.desktopChanged(); }
    std::vector<QString> busyLines() const { return log.texts(reminders, QtInfoMsg); }

    testing::LogCapture log;
    FrontmostAppWatcher switches{FrontmostAppWatcher::Sources{std::nullopt, RunningApps(), {}}};
    FakeScheduler scheduler;
    std::vector<DisplayAssertion> assertions;
    std::vector<std::int32_t> microphone;
    bool camera = false;
    std::vector<double> changes; // when onChange ran, on the scheduler's timeline
};

TEST_F(InterruptionGateTest, LogsOnlyWhenTheReasonsChange) {
    const auto gate = makeGate();
    EXPECT_FALSE(gate->isBusy());
    EXPECT_THAT(busyLines(), IsEmpty()); // nothing found first: nothing to say

    assertions = {{7, "player"}};
    EXPECT_TRUE(gate->isBusy());
    EXPECT_TRUE(gate->isBusy());
    EXPECT_THAT(busyLines(), ElementsAre(QStringLiteral("Busy: player keeps the display awake")));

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
    gate->stop(); // cancels the pending check
    EXPECT_FALSE(gate->isStarted());
    desktopSwitch();
    scheduler.advance(5);
    EXPECT_EQ(changes.size(), 1U);

    gate->start();
    appSwitch();
    scheduler.advance(1);
    EXPECT_EQ(changes.size(), 2U);
    EXPECT_EQ(scheduler.requests().size(), 3U); // one per switch seen while started
}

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
    EXPECT_THAT(gate->frontmostAppWindows(), ElementsAre(QRectF(0, 0, 10, 10)));
    const InterruptionGate unread(nullptr, nullptr, nullptr);
    EXPECT_THAT(unread.frontmostAppWindows(), IsEmpty());
}

struct CoverCase {
    const char* name;
    std::vector<QRectF> windows;
    bool covers;
};

void PrintTo(const CoverCase& c, std::ostream* out) {
    *out << c.name;
}

class WindowsCover : public ::testing::TestWithParam<CoverCase> {};

// A 1920 × 1080 screen at x 1920 (the second of two), with a 30-pixel top panel.
TEST_P(WindowsCover, FullWidthWindowsFromBelowThePanelToTheBottom) {
    EXPECT_EQ(InterruptionGate::windowsCover(GetParam().windows, QRectF(1920, 0, 1920, 1080), 30), GetParam().covers);
}

INSTANTIATE_TEST_SUITE_P(
    Screen, WindowsCover,
    ::testing::Values(
        CoverCase{"ExactFit", {{1920, 30, 1920, 1050}}, true}, CoverCase{"WholeScreen", {{1920, 0, 1920, 1080}}, true},
        CoverCase{"OnePixelNarrower", {{1920, 30, 1919, 1050}}, false},
        CoverCase{"OnePixelRight", {{1921, 30, 1920, 1050}}, false},
        CoverCase{"OnePixelBelowThePanel", {{1920, 31, 1920, 1049}}, false},
        CoverCase{"OnePixelShort", {{1920, 30, 1920, 1049}}, false},
        CoverCase{"StackedWithoutAGap", {{1920, 30, 1920, 500}, {1920, 530, 1920, 550}}, true},
        CoverCase{"StackedWithAGap", {{1920, 30, 1920, 500}, {1920, 531, 1920, 549}}, false},
        CoverCase{"StackedUnsorted", {{1920, 600, 1920, 480}, {1920, 30, 1920, 600}}, true},
        CoverCase{"OverlappingUnsorted", {{1920, 900, 1920, 180}, {1920, 30, 1920, 500}, {1920, 400, 1920, 600}}, true},
        CoverCase{"OtherScreensWindow", {{0, 0, 1920, 1080}}, false},
        CoverCase{"NarrowWindowsSideBySide", {{1920, 30, 960, 1050}, {2880, 30, 960, 1050}}, false},
        CoverCase{"Empty", {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WindowsCoverEdges, AScreenWithoutRoomBelowThePanelIsCoveredByNothing) {
    EXPECT_TRUE(InterruptionGate::windowsCover({}, QRectF(0, 0, 100, 30), 30));
    EXPECT_FALSE(InterruptionGate::windowsCover({}, QRectF(0, 0, 100, 31), 30));
}

// The window manager switches desktops on a display of the test's own: the shared watcher sees it, and the
// gate's owner hears of it a second later.
TEST(InterruptionGateOnX11, ADesktopSwitchReachesTheOwner) {
    testing::XvfbDisplay xvfb;
    if (!xvfb.isRunning()) {
        GTEST_SKIP() << "Xvfb is not available";
    }
    testing::FakeWindowManager wm(xvfb.name());
    wm.setCurrentDesktop(0);
    wm.setActiveWindow(wm.create({.pid = 4242}));
    testing::FakeProcTree tree;
    FrontmostAppWatcher watcher(FrontmostAppWatcher::Sources{
        xvfb.name(),
        RunningApps(tree.root(), std::make_shared<DesktopEntryIndex>(tree.root(), std::vector<std::string>{}, "")),
        std::chrono::milliseconds(1000)});
    int reports = 0;
    QObject::connect(&watcher, &FrontmostAppWatcher::frontmostChanged, [&reports] { ++reports; });
    watcher.start();
    ASSERT_TRUE(testing::waitUntil([&] { return reports == 1; }));

    FakeScheduler scheduler;
    InterruptionGate gate(&watcher, nullptr, nullptr, scheduler.scheduling());
    int changes = 0;
    gate.onChange = [&changes] { ++changes; };
    gate.start();
    wm.setCurrentDesktop(1);
    ASSERT_TRUE(testing::waitUntil([&] { return scheduler.pendingCount() == 1; }));
    scheduler.advance(1);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(reports, 1); // the app in front stayed the same
}

} // namespace
} // namespace tolvenmark
