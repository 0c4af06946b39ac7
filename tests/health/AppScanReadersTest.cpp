#include "health/AppScanReaders.h"

#include "fakes/FakeProcTree.h"
#include "fakes/StallingDisplay.h"
#include "fakes/XvfbDisplay.h"
#include "health/AppMemoryRead.h"
#include "platform/desktop/DesktopEntryIndex.h"
#include "platform/x11/X11Session.h"

#include <future>
#include <gtest/gtest.h>
#include <map>
#include <unistd.h>

namespace tolvenmark {
namespace {

using namespace std::chrono_literals;
using testing::FakeProcTree;
using testing::FakeWindowManager;

// The real desktop's scan readers, on a display of the test's own and a process tree it writes.
class AppScanReadersTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_xvfb.isRunning()) << "Xvfb did not start";
        m_wm = std::make_unique<FakeWindowManager>(m_xvfb.name());
    }

    AppScanReaders readers(const std::string& display) const {
        return AppScanReaders::forDesktop(
            std::make_shared<X11Session>(display),
            std::make_shared<DesktopEntryIndex>(m_tree.root(), std::vector<std::string>{"/usr/share"}, ""),
            m_tree.root());
    }
    AppScanReaders readers() const { return readers(m_xvfb.name()); }

    // A viewer whose `count` windows name it only by their class.
    void addViewerWithWindows(int count) {
        m_tree.addApp("org.example.Viewer", "Viewer", "/opt/viewer/run", "StartupWMClass=viewer-main\n");
        m_tree.add({.pid = 500, .comm = "viewer", .exe = "/opt/viewer/bin/viewer"});
        std::vector<std::uint32_t> windows;
        for (int i = 0; i < count; ++i) {
            windows.push_back(m_wm->create({.pid = 500, .windowClass = "viewer-main"}));
        }
        m_wm->setClients(windows, windows);
    }

    // Scans in the background; fails the test if one is still waiting long after every deadline passed.
    template <class Scans> static auto scannedInTime(Scans scans, const std::function<void()>& release) {
        auto running = std::async(std::launch::async, std::move(scans));
        // Only a bound for a scan that waits on the server: a passing test never comes near it.
        const bool inTime = running.wait_for(60s) == std::future_status::ready;
        release();
        EXPECT_TRUE(inTime) << "a scan waited for the server past its deadline";
        return running.get();
    }

    // A scan under raised pressure, which counts the windows.
    static std::vector<AppMemory> scan(const AppScanReaders& readers, std::chrono::milliseconds windowTimeout) {
        const auto apps =
            AppMemoryRead{readers.processReader, readers.windowCounter, MemoryPressure::warning, windowTimeout}.read();
        EXPECT_TRUE(apps.has_value());
        return apps.value_or(std::vector<AppMemory>());
    }

    testing::XvfbDisplay m_xvfb;
    FakeProcTree m_tree;
    std::unique_ptr<FakeWindowManager> m_wm;
};

// This process plays the client of every window: the X server knows it made them, whatever they say. A
// window that names no process, a kernel thread, the client's own pid inside a sandbox or another user's
// process is the client's; one that names another process of the client's user was made on its behalf.
TEST_F(AppScanReadersTest, CountsEachWindowForTheProcessBehindIt) {
    const pid_t self = ::getpid();
    m_tree.addApp("xeyes", "Eyes", "xeyes");
    m_tree.addApp("org.example.Viewer", "Viewer", "/opt/viewer/run");
    m_tree.add({
        {.pid = 2, .ppid = 0, .comm = "kthreadd", .rssAnonKB = std::nullopt, .kernelThread = true},
        {.pid = 4, .comm = "cron", .exe = "/usr/sbin/cron", .uid = 0},
        {.pid = 7, .comm = "tracker", .exe = "/usr/libexec/tracker"},
        {.pid = 300, .comm = "run", .exe = "/opt/viewer/run"},
        {.pid = self, .comm = "xeyes", .exe = "/usr/bin/xeyes", .rssAnonKB = 10 * 1024, .innerPid = 7},
    });
    const auto named = m_wm->create({.pid = self, .windowClass = "XEyes"});
    const std::vector<std::uint32_t> windows{
        named,
        m_wm->create({.pid = self, .mapped = false}),
        m_wm->create({.pid = self, .transientFor = named}), // a dialog: no normal window
        m_wm->create({}),
        m_wm->create({.pid = 2}),
        m_wm->create({.pid = 7}),
        m_wm->create({.pid = 4}),
        m_wm->create({.pid = 300}),
    };
    m_wm->setClients(windows, windows);

    const auto apps = scan(readers(), 5000ms);
    std::map<pid_t, std::optional<std::int64_t>> counts;
    for (const AppMemory& app : apps) {
        counts.emplace(app.pid, app.windowCount);
    }
    EXPECT_EQ(counts, (std::map<pid_t, std::optional<std::int64_t>>{{self, 6}, {300, 1}, {7, 0}, {4, 0}}));
    EXPECT_EQ(apps.at(0).name, QStringLiteral("Eyes"));
}

// A scan never waits on a stopped server longer than its deadline, however often it asks; meanwhile the
// windows' last classes still name the apps, without counts. Once the server answers again, so does the scan.
TEST_F(AppScanReadersTest, AStoppedServerCostsAScanOnlyItsDeadline) {
    addViewerWithWindows(100);
    const AppScanReaders scanner = readers();
    ASSERT_EQ(scan(scanner, 5000ms).at(0).windowCount, 100);

    m_xvfb.freeze();
    const auto frozen = scannedInTime(
        [&scanner] {
            std::vector<std::vector<AppMemory>> scans;
            for (int i = 0; i < 5; ++i) {
                scans.push_back(scan(scanner, 100ms));
            }
            return scans;
        },
        [this] { m_xvfb.thaw(); });
    for (const auto& apps : frozen) {
        ASSERT_EQ(apps.size(), 1U);
        EXPECT_EQ(apps[0].name, QStringLiteral("Viewer"));
        EXPECT_EQ(apps[0].windowCount, std::nullopt);
    }

    EXPECT_EQ(scan(scanner, 5000ms).at(0).windowCount, 100);
}

// A server that stops reading in the middle of a listing: more requests than the socket holds must not
// make the scan wait for it.
TEST_F(AppScanReadersTest, AServerThatStopsReadingMidListingCostsOnlyTheDeadline) {
    testing::StallingDisplay stalling(m_xvfb.name());
    ASSERT_TRUE(stalling.isRunning());
    addViewerWithWindows(2000);
    const AppScanReaders scanner = readers(stalling.name());
    ASSERT_EQ(scan(scanner, 10s).at(0).windowCount, 2000);

    // The three requests for the root window's lists get through, the windows' do not.
    stalling.stallAfter(3 * 24);
    const auto stalled = scannedInTime([&scanner] { return scan(scanner, 500ms); }, [&] { stalling.resume(); });
    ASSERT_EQ(stalled.size(), 1U);
    EXPECT_EQ(stalled[0].windowCount, std::nullopt);

    EXPECT_EQ(scan(scanner, 10s).at(0).windowCount, 2000);
}

} // namespace
} // namespace tolvenmark
