#include "health/AppMemoryRead.h"

#include "fakes/FakeProcTree.h"
#include "fakes/TempDir.h"
#include "fakes/XvfbDisplay.h"
#include "health/AppScanReaders.h"
#include "platform/desktop/DesktopEntryIndex.h"
#include "platform/x11/X11Session.h"
#include "platform/x11/X11Windows.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace tolvenmark {
namespace {

using testing::FakeProcTree;

constexpr std::uint64_t MiB = 1048576;

// Three apps: Alpha with a helper, Beta and Gamma.
void addThreeApps(const FakeProcTree& tree) {
    tree.addApp("alpha", "Alpha", "/opt/alpha/alpha");
    tree.addApp("beta", "Beta", "/opt/beta/beta");
    tree.addApp("gamma", "Gamma", "/opt/gamma/gamma");
    tree.add({
        {.pid = 100, .comm = "alpha", .exe = "/opt/alpha/alpha", .rssAnonKB = 300 * 1024},
        {.pid = 101, .ppid = 100, .comm = "helper", .exe = "/opt/alpha/helper", .rssAnonKB = 100 * 1024},
        {.pid = 200, .comm = "beta", .exe = "/opt/beta/beta", .rssAnonKB = 200 * 1024},
        {.pid = 300, .comm = "gamma", .exe = "/opt/gamma/gamma", .rssAnonKB = 50 * 1024},
    });
}

ProcessMemoryReader readerOf(const FakeProcTree& tree) {
    ProcessMemoryReader::Sources sources;
    sources.root = tree.root();
    sources.desktop = std::make_shared<DesktopEntryIndex>(tree.root(), std::vector<std::string>{"/usr/share"}, "");
    sources.bootSeconds = [] { return 100.0; };
    sources.ticksPerSecond = 100;
    return ProcessMemoryReader(sources);
}

TEST(AppMemoryReadTest, CountsWindowsOnlyUnderRaisedPressure) {
    struct Row {
        const char* name;
        MemoryPressure pressure;
        std::optional<WindowCounter::Counts> counts;
        std::vector<std::optional<std::int64_t>> expected; // Alpha, Beta, Gamma
        bool asked;
    };
    const WindowCounter::Counts alphaHasTwo{{100, 2}, {999, 1}};
    const Row rows[] = {
        {"normal: not asked", MemoryPressure::normal, alphaHasTwo, {std::nullopt, std::nullopt, std::nullopt}, false},
        {"warning: an app without windows has 0", MemoryPressure::warning, alphaHasTwo, {2, 0, 0}, true},
        {"critical, windows not listed: absent",
         MemoryPressure::critical,
         std::nullopt,
         {std::nullopt, std::nullopt, std::nullopt},
         true},
    };
    FakeProcTree tree;
    addThreeApps(tree);
    for (const Row& row : rows) {
        bool asked = false;
        const AppMemoryRead read{readerOf(tree), WindowCounter([&] {
                                     asked = true;
                                     return row.counts;
                                 }),
                                 row.pressure};
        const auto apps = read.read();
        ASSERT_TRUE(apps.has_value()) << row.name;
        ASSERT_EQ(apps->size(), 3U) << row.name;
        EXPECT_EQ(apps->at(0).name, QStringLiteral("Alpha"));
        EXPECT_EQ(apps->at(0).footprint, 400 * MiB);
        EXPECT_EQ(apps->at(0).processCount, 2);
        std::vector<std::optional<std::int64_t>> counts;
        for (const AppMemory& app : *apps) {
            counts.push_back(app.windowCount);
        }
        EXPECT_EQ(counts, row.expected) << row.name;
        EXPECT_EQ(asked, row.asked) << row.name;
    }
}

TEST(AppMemoryReadTest, FailsWhenTheProcessesCannotBeListed) {
    const testing::TempDir root;
    root.write(QStringLiteral("proc"), "not a folder");
    ProcessMemoryReader::Sources sources;
    sources.root = FileSystemRoot(root.path().toStdString());
    sources.desktop = std::make_shared<DesktopEntryIndex>(sources.root, std::vector<std::string>{"/usr/share"}, "");
    const auto apps = AppMemoryRead{ProcessMemoryReader(sources), WindowCounter(), MemoryPressure::warning}.read();
    ASSERT_FALSE(apps.has_value());
    EXPECT_EQ(apps.error().text(), "listFailed(errno: 20)");
}

// This process opens windows on a display of its own: the real scan must count them for the app it groups
// this process into.
TEST(AppMemoryReadOnThisMachine, CountsTheWindowsOfTheAppThisProcessBelongsTo) {
    testing::XvfbDisplay xvfb;
    if (!xvfb.isRunning()) {
        GTEST_SKIP() << "Xvfb is not available";
    }
    testing::FakeWindowManager wm(xvfb.name());
    const pid_t self = ::getpid();
    const auto first = wm.create({.pid = self, .windowClass = "TolvenmarkTests"});
    const auto second = wm.create({.pid = self, .mapped = false});
    const auto dialog = wm.create({.pid = self, .transientFor = first});
    wm.setClients({first, second, dialog}, {first, second, dialog});

    const auto session = std::make_shared<X11Session>(xvfb.name());
    const AppScanReaders readers = AppScanReaders::forDesktop(session);
    const auto apps = AppMemoryRead{readers.processReader, readers.windowCounter, MemoryPressure::warning}.read();
    ASSERT_TRUE(apps.has_value()) << apps.error().text();

    const pid_t owner = windowOwner(RunningApps(), self, {{self, "TolvenmarkTests"}});
    const auto mine = std::ranges::find(*apps, owner, &AppMemory::pid);
    ASSERT_NE(mine, apps->end()) << "no app stands for pid " << owner;
    EXPECT_EQ(mine->windowCount, 2);
    const auto others = std::ranges::count_if(*apps, [](const AppMemory& app) { return app.windowCount > 0; });
    EXPECT_EQ(others, 1);
}

} // namespace
} // namespace tolvenmark
