#include "MonitorHarness.h"
#include "fakes/FakeProcTree.h"
#include "health/HealthMonitor.h"
#include "platform/desktop/DesktopEntryIndex.h"
#include "platform/x11/FrontmostAppWatcher.h"

#include <QDir>
#include <QFile>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tolvenmark {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using testing::FakeProcTree;
using Quiet = AppMemoryHistory::Quiet;

constexpr Date start{800107200.0};
constexpr std::uint64_t MiB = 1048576;
constexpr pid_t alpha = 100;
constexpr pid_t beta = 200;
constexpr pid_t gamma = 300;

// The monitor's own per-app scan over a small process tree (Alpha with a helper, Beta, Gamma), with window
// counts, quit and browser tests and the app in front played by the test. Background scans run when the
// test says so.
class HealthMonitorApps : public testing::MonitorTest {
protected:
    HealthMonitorApps() {
        tree.addApp("alpha", "Alpha", "/opt/alpha/alpha");
        tree.addApp("beta", "Beta", "/opt/beta/beta");
        tree.addApp("gamma", "Gamma", "/opt/gamma/gamma");
        tree.add({
            {.pid = alpha, .comm = "alpha", .exe = "/opt/alpha/alpha", .rssAnonKB = 300 * 1024},
            {.pid = 101, .ppid = alpha, .comm = "helper", .exe = "/opt/alpha/helper", .rssAnonKB = 100 * 1024},
            {.pid = beta, .comm = "beta", .exe = "/opt/beta/beta", .rssAnonKB = 200 * 1024},
            {.pid = gamma, .comm = "gamma", .exe = "/opt/gamma/gamma", .rssAnonKB = 50 * 1024},
        });
    }

    HealthMonitor& makeWithApps(double interval = 300, bool focusKnown = true) {
        HealthMonitor::Dependencies d = dependencies();
        d.scanApps = true;
        ProcessMemoryReader::Sources sources;
        sources.root = tree.root();
        sources.desktop = std::make_shared<DesktopEntryIndex>(tree.root(), std::vector<std::string>{"/usr/share"}, "");
        sources.bootSeconds = [] { return 100.0; };
        sources.ticksPerSecond = 100;
        d.processReader = ProcessMemoryReader(sources);
        d.windowCounter = WindowCounter([this](std::chrono::milliseconds timeout) {
            windowListings.push_back(timeout);
            return WindowCounter::Windows{{}, windowCounts};
        });
        d.canQuit = [](pid_t pid) { return pid != gamma; };
        d.browserAppPaths = [this] {
            ++browserListings;
            return std::set<std::string>{"beta.desktop"};
        };
        d.isBrowser = [](pid_t pid, const std::set<std::string>& browsers) {
            return pid == beta && browsers.contains("beta.desktop");
        };
        d.runScanOffMain = [this](std::function<HealthMonitor::ScanRecord()> scan,
                                  std::function<void(HealthMonitor::ScanRecord)> done) {
            inBackground.push_back([scan, done] { done(scan()); });
        };
        // Never started: the test reports the app in front through its signals.
        frontmost = std::make_unique<FrontmostAppWatcher>(
            FrontmostAppWatcher::Sources{focusKnown ? std::optional<std::string>(":test") : std::nullopt,
                                         RunningApps(tree.root(), sources.desktop), std::chrono::milliseconds(1000)});
        d.frontmost = frontmost.get();
        monitor = std::make_unique<HealthMonitor>(interval, testing::lenientThresholds, std::move(d));
        return *monitor;
    }

    void finishBackground() {
        auto running = std::move(inBackground);
        inBackground.clear();
        for (const auto& work : running) {
            work();
        }
    }
    void inFront(std::optional<pid_t> pid) const { Q_EMIT frontmost->frontmostChanged(pid); }

    std::vector<Date> sampleDates(pid_t pid) const {
        std::vector<Date> dates;
        for (const auto& sample : monitor->appMemory().history.at(pid).samples) {
            dates.push_back(sample.date);
        }
        return dates;
    }
    std::optional<Quiet> lastMark(pid_t pid) const { return monitor->appMemory().history.at(pid).samples.back().quiet; }

    FakeProcTree tree;
    // Per process: Alpha's helper has a window of its own.
    std::optional<WindowCounter::Counts> windowCounts = WindowCounter::Counts{{alpha, 3}, {101, 1}};
    std::vector<std::chrono::milliseconds> windowListings; // the time each listing may take
    int browserListings = 0;
    std::vector<std::function<void()>> inBackground;
    std::unique_ptr<FrontmostAppWatcher> frontmost;
};

TEST_F(HealthMonitorApps, EachScanIsRecordedWithTheQuitAndBrowserTests) {
    HealthMonitor& m = makeWithApps();
    testing::SignalCount changes(m, &HealthMonitor::appMemoryChanged);
    m.start();
    finishBackground();

    const AppMemoryHistory& history = m.appMemory();
    ASSERT_EQ(history.apps.size(), 3U);
    EXPECT_EQ(history.apps[0].name, QStringLiteral("Alpha"));
    EXPECT_EQ(history.apps[0].samples, (std::vector<AppMemoryHistory::Sample>{{start, 400 * MiB, std::nullopt}}));
    EXPECT_TRUE(history.apps[0].isQuittable);
    EXPECT_FALSE(history.apps[0].isBrowser);
    EXPECT_TRUE(history.apps[1].isBrowser);
    EXPECT_FALSE(history.apps[2].isQuittable);
    EXPECT_EQ(history.totalFootprint, 650 * MiB);
    EXPECT_EQ(browserListings, 1); // once for the three new apps
    EXPECT_EQ(changes(), 1);

    clock.advance(300);
    m.poll(QStringLiteral("check now"));
    finishBackground();
    EXPECT_EQ(browserListings, 1); // no new app asked
    EXPECT_EQ(changes(), 2);

    m.forgetApp(beta);
    EXPECT_EQ(m.appMemory().totalFootprint, 450 * MiB);
    EXPECT_EQ(m.appMemory().apps.size(), 2U);
    m.forgetApp(4242); // not followed: notifies all the same
    EXPECT_EQ(changes(), 4);
}

// One listing per scan gives the windows' classes and, under raised pressure, their counts.
TEST_F(HealthMonitorApps, EachScanListsTheWindowsOnceAndCountsThemOnlyUnderRaisedPressure) {
    using namespace std::chrono_literals;
    HealthMonitor& m = makeWithApps();
    m.start();
    finishBackground();
    EXPECT_EQ(windowListings, (std::vector{1000ms}));
    EXPECT_EQ(m.appMemory().history.at(alpha).windowCount, std::nullopt);

    machine.kernelPressure = rawValue(MemoryPressure::warning);
    clock.advance(300);
    m.poll(QStringLiteral("poll"), true);
    finishBackground();
    EXPECT_EQ(windowListings, (std::vector{1000ms, 1000ms}));
    EXPECT_EQ(m.appMemory().history.at(alpha).windowCount, 4); // its own and its helper's
    EXPECT_EQ(m.appMemory().history.at(beta).windowCount, 0);
}

TEST_F(HealthMonitorApps, TheAppInFrontAndSinceWhenOthersAreNot) {
    HealthMonitor& m = makeWithApps();
    m.start();
    finishBackground();
    inFront(alpha);
    clock.advance(600);
    inFront(beta);
    clock.advance(300);
    inFront(alpha);
    inFront(std::nullopt); // an activation without an app changes nothing
    ASSERT_TRUE(m.focus());
    EXPECT_EQ(m.focus()->frontmost, alpha);
    EXPECT_EQ(m.focus()->watchingSince, start);
    EXPECT_EQ(m.focus()->leftFrontAt, (std::map<pid_t, Date>{{beta, start + 900}}));

    // Under pressure, 600 s after Beta left the front: Beta and Gamma (never in front) are quiet, Alpha is not.
    machine.kernelPressure = rawValue(MemoryPressure::warning);
    windowCounts.reset();
    clock.advance(600);
    m.poll(QStringLiteral("check now"));
    finishBackground();
    EXPECT_EQ(lastMark(alpha), std::nullopt);
    EXPECT_EQ(lastMark(beta), Quiet::inBackground);
    EXPECT_EQ(lastMark(gamma), Quiet::inBackground);

    // Gamma comes to the front and quits: it leaves the table at the next scan.
    inFront(gamma);
    inFront(beta);
    EXPECT_EQ(m.focus()->leftFrontAt, (std::map<pid_t, Date>{{alpha, start + 1500}, {gamma, start + 1500}}));
    tree.remove(gamma);
    clock.advance(300);
    m.poll(QStringLiteral("check now"));
    finishBackground();
    EXPECT_EQ(m.focus()->leftFrontAt, (std::map<pid_t, Date>{{alpha, start + 1500}}));
}

TEST_F(HealthMonitorApps, WithoutAKnownAppInFrontNothingCountsAsInTheBackground) {
    HealthMonitor& m = makeWithApps(300, false);
    m.start();
    finishBackground();
    EXPECT_FALSE(m.focus());
    machine.kernelPressure = rawValue(MemoryPressure::warning);
    clock.advance(3600);
    m.poll(QStringLiteral("check now"));
    finishBackground();
    EXPECT_EQ(lastMark(gamma), std::nullopt);
}

TEST_F(HealthMonitorApps, LosingTheAppInFrontStopsTheBackgroundMarks) {
    HealthMonitor& m = makeWithApps();
    m.start();
    inFront(alpha);
    ASSERT_TRUE(m.focus());
    Q_EMIT frontmost->becameUnavailable();
    EXPECT_FALSE(m.focus());
    inFront(beta);
    EXPECT_FALSE(m.focus());
}

TEST_F(HealthMonitorApps, AStaleBackgroundScanChangesNeitherHistoryNorSnapshotButIsLogged) {
    HealthMonitor& m = makeWithApps();
    m.start();
    finishBackground();
    clock.advance(300);
    m.poll(QStringLiteral("poll"), true);
    Q_EMIT events.screensDidSleep();
    finishBackground();

    EXPECT_THAT(sampleDates(alpha), ElementsAre(start));
    EXPECT_EQ(m.snapshot()->sampledAt, start);
    EXPECT_EQ(linesStartingWith(QStringLiteral("Poll (poll) took ")), 1);
}

TEST_F(HealthMonitorApps, CheckNowWhileABackgroundScanRuns) {
    HealthMonitor& m = makeWithApps();
    m.start();
    finishBackground();

    // Not due again: the check applies its own snapshot; the scan then records its apps, and its older
    // snapshot stays out.
    clock.advance(300);
    m.poll(QStringLiteral("poll"), true);
    clock.advance(60);
    m.poll(QStringLiteral("check now"));
    finishBackground();
    EXPECT_THAT(sampleDates(alpha), ElementsAre(start, start + 300));
    EXPECT_EQ(m.snapshot()->sampledAt, start + 360);

    // Due again: the check does not scan beside the scan that runs, whose apps still count.
    clock.advance(240);
    m.poll(QStringLiteral("poll"), true);
    clock.advance(150);
    m.poll(QStringLiteral("check now"));
    finishBackground();
    EXPECT_THAT(sampleDates(alpha), ElementsAre(start, start + 300, start + 600));
    EXPECT_EQ(m.snapshot()->sampledAt, start + 750);
}

TEST_F(HealthMonitorApps, AFailedScanKeepsTheHistoryAndStillCounts) {
    HealthMonitor& m = makeWithApps();
    m.start();
    finishBackground();
    // A file where the process folder should be.
    const QString proc = QString::fromStdString(tree.rootPath() + "/proc");
    ASSERT_TRUE(QDir(proc).removeRecursively());
    QFile file(proc);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    clock.advance(300);
    m.poll(QStringLiteral("check now"));
    finishBackground();
    EXPECT_THAT(errorLines(), Contains(QStringLiteral("Couldn't read app memory: listFailed(errno: 20)")));
    EXPECT_THAT(sampleDates(alpha), ElementsAre(start));
    EXPECT_EQ(m.snapshot()->sampledAt, start + 300);
    EXPECT_EQ(linesStartingWith(QStringLiteral("Poll (check now) took 0.00 ms, apps read off main")), 1);

    clock.advance(60);
    m.poll(QStringLiteral("check now")); // the failed scan counted: not due yet
    EXPECT_EQ(linesStartingWith(QStringLiteral("Poll (check now) took 0.00 ms, apps skipped")), 1);
}

} // namespace
} // namespace tolvenmark
