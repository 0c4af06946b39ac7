/*
 * Drives ProcessMemoryReader over a FakeProcTree, so each test sets exactly what the reader finds
 * in its /proc and desktop files. The fixture builds readers whose boot clock returns the member
 * now, at 100 ticks per second, so a test can move time between scans and see which process
 * identities the reader caches. The tests cover which processes are sampled and how footprints are
 * counted, the rule for reusing a cached path, how copies and threads share that cache, and how
 * desktop entries, cgroup scopes and window classes name apps and assign owners.
 */
#include "health/ProcessMemoryReader.h"

#include "fakes/FakeProcTree.h"
#include "fakes/SampleDesktop.h"
#include "health/AppMemory.h"
#include "platform/desktop/DesktopEntryIndex.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <thread>

namespace tolvenmark {
namespace {

using namespace testing;

// Seconds since boot as the reader's clock; start times are in hundredths.
class ProcessMemoryReaderTest : public ::testing::Test {
protected:
    ProcessMemoryReader reader() { return reader(tree); }
    // The clock lambda captures this, so it reads now at each scan rather than once at
    // construction; the desktop index searches /usr/share under the fake root.
    ProcessMemoryReader reader(const FakeProcTree& in) {
        ProcessMemoryReader::Sources sources;
        sources.root = in.root();
        sources.desktop = std::make_shared<DesktopEntryIndex>(in.root(), std::vector<std::string>{"/usr/share"}, "");
        sources.bootSeconds = [this] { return now; };
        sources.ticksPerSecond = 100;
        return ProcessMemoryReader(sources);
    }

    // emplace keeps the first sample if a pid repeats.
    static std::map<pid_t, ProcessSample> byPID(const std::vector<ProcessSample>& samples) {
        std::map<pid_t, ProcessSample> map;
        for (const auto& sample : samples) {
            map.emplace(sample.pid, sample);
        }
        return map;
    }

    // A failed read records a test failure but still returns an empty map, so a later at() throws
    // instead of reading garbage.
    std::map<pid_t, ProcessSample> scan(const ProcessMemoryReader& reader) {
        auto samples = reader.read();
        EXPECT_TRUE(samples.has_value());
        return samples ? byPID(*samples) : std::map<pid_t, ProcessSample>();
    }

    FakeProcTree tree;
    // Seconds since boot; with 100 ticks per second, a startTime of 5000 means 50 s after boot.
    double now = 100;
};

TEST_F(ProcessMemoryReaderTest, ReadsEveryUserProcessOfTheTree) {
    tree.add({
        {.pid = 1, .ppid = 0, .comm = "systemd", .exe = "/usr/lib/systemd/systemd", .rssAnonKB = 5000, .swapKB = 100},
        {.pid = 2, .ppid = 0, .comm = "kthreadd", .rssAnonKB = std::nullopt, .kernelThread = true},
        {.pid = 3, .ppid = 2, .comm = "kworker/0:1", .rssAnonKB = std::nullopt, .kernelThread = true},
        {.pid = 10, .comm = "a) b", .exe = "/usr/bin/odd name", .rssAnonKB = 2048},
        {.pid = 11, .comm = "updated", .exe = "/usr/bin/updated (deleted)", .rssAnonKB = 1},
        {.pid = 12, .comm = "foreign", .rssAnonKB = 300, .exeUnreadable = true},
        {.pid = 13, .comm = "zombie", .rssAnonKB = std::nullopt},
        {.pid = 20, .comm = "gone", .exe = "/usr/bin/gone"},
        {.pid = 21, .comm = "going", .exe = "/usr/bin/going"},
    });
    // Processes that ended between the listing and the read of their files.
    tree.removeFile(20, "stat");
    tree.removeFile(21, "status");

    // Kernel threads 2 and 3, zombie 13 with no anonymous-memory value, and 20 and 21 whose files
    // vanished are left out without failing the read. The footprint is anonymous resident memory
    // plus swap in KiB times 1024: systemd's 5000 + 100 = 5100 KiB gives 5,222,400 bytes. Pid 10's
    // command with a parenthesis is still read, pid 11's trailing " (deleted)" is cut from its
    // path, and pid 12's unreadable link leaves it without a path.
    const auto samples = scan(reader());
    const std::map<pid_t, ProcessSample> expected{
        {1, ProcessSample{1, std::nullopt, "/usr/lib/systemd/systemd", 5222400, std::nullopt, std::nullopt}},
        {10, ProcessSample{10, std::nullopt, "/usr/bin/odd name", 2097152, std::nullopt, std::nullopt}},
        {11, ProcessSample{11, std::nullopt, "/usr/bin/updated", 1024, std::nullopt, std::nullopt}},
        {12, ProcessSample{12, std::nullopt, std::nullopt, 307200, std::nullopt, std::nullopt}},
    };
    EXPECT_EQ(samples, expected);
}

TEST_F(ProcessMemoryReaderTest, GroupsTheSampleDesktop) {
    addSampleDesktop(tree);
    const auto samples = reader().read();
    ASSERT_TRUE(samples.has_value());
    const auto apps = AppMemory::group(*samples, false);
    // Terminal's three processes total 753,000 KiB, of which 703,000 KiB counts as started by it;
    // Firefox's two processes total 600,000 KiB with nothing started.
    ASSERT_GE(apps.size(), 3U);
    // The terminal answers for the script in its tab, which it started; the browser's helper is its own.
    EXPECT_EQ(apps[0].name, QStringLiteral("Terminal"));
    EXPECT_EQ(apps[0].pid, sample::terminal);
    EXPECT_EQ(apps[0].processCount, 3);
    EXPECT_EQ(apps[0].footprint, 753000U * 1024);
    EXPECT_EQ(apps[0].startedFootprint, 703000U * 1024);
    EXPECT_EQ(apps[1].name, QStringLiteral("Firefox"));
    EXPECT_EQ(apps[1].processCount, 2);
    EXPECT_EQ(apps[1].footprint, 600000U * 1024);
    EXPECT_EQ(apps[1].startedFootprint, 0U);
    EXPECT_EQ(apps[2].name, QStringLiteral("Xorg"));

    const auto sampled = byPID(*samples);
    // The helper carries the browser's app id, and a process of another user has no path.
    EXPECT_EQ(sampled.at(sample::browserHelper).appID, "firefox");
    EXPECT_EQ(sampled.at(sample::otherUsers).path, std::nullopt);
}

TEST_F(ProcessMemoryReaderTest, ReusesAnIdentityOnlyForTheSameProcess) {
    // 5000 hundredths is 50 s after boot, so the tool is 50 s old at the first scan at now = 100.
    const FakeProcess tool{.pid = 50, .comm = "tool", .startTime = 5000, .exe = "/usr/bin/old"};
    auto withStart = [&](std::uint64_t start) {
        auto process = tool;
        process.startTime = start;
        return process;
    };
    auto withComm = [&](std::string comm) {
        auto process = tool;
        process.comm = std::move(comm);
        return process;
    };
    struct Row {
        const char* name;
        FakeProcess atFirstScan;  // at 100 s
        FakeProcess atSecondScan; // at 200 s, its exe link moved to /usr/bin/new
        std::string pathAtSecondScan;
    };
    // Only the first and last rows keep the old path. A matching pid is not enough, because a
    // different start time or command means another process. The age at the first scan must be
    // strictly over one second: 9950 is 0.5 s old and 9900 is exactly 1 s old, so both are looked
    // up again, while 9899 is 1.01 s old and cached.
    const Row rows[] = {
        {"same process: cached", tool, tool, "/usr/bin/old"},
        {"pid reused by a later process", tool, withStart(9000), "/usr/bin/new"},
        {"same start, other command (an exec)", tool, withComm("tool-v2"), "/usr/bin/new"},
        {"younger than a second at the first scan", withStart(9950), withStart(9950), "/usr/bin/new"},
        {"exactly a second old at the first scan", withStart(9900), withStart(9900), "/usr/bin/new"},
        {"just over a second old at the first scan", withStart(9899), withStart(9899), "/usr/bin/old"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row gets its own tree and reader, so no cached entry carries from one row into the
        // next.
        const FakeProcTree fresh;
        now = 100;
        fresh.add(row.atFirstScan);
        const auto scanner = reader(fresh);
        ASSERT_EQ(scan(scanner).at(50).path, "/usr/bin/old");

        auto later = row.atSecondScan;
        later.exe = "/usr/bin/new";
        fresh.add(later);
        now = 200;
        EXPECT_EQ(scan(scanner).at(50).path, row.pathAtSecondScan);
    }
}

TEST_F(ProcessMemoryReaderTest, AYoungProcessIsCachedOnceOld) {
    // 9950 hundredths is 99.5 s, so the process is 0.5 s old at the first scan and 1.5 s old at
    // the second, when its path is cached.
    tree.add({.pid = 60, .comm = "young", .startTime = 9950, .exe = "/usr/bin/one"});
    const auto scanner = reader();
    EXPECT_EQ(scan(scanner).at(60).path, "/usr/bin/one");
    tree.setExe(60, "/usr/bin/two");
    now = 101;
    EXPECT_EQ(scan(scanner).at(60).path, "/usr/bin/two"); // looked up again, and now cached
    tree.setExe(60, "/usr/bin/three");
    now = 102;
    // At 102 s the cached path wins over the changed link.
    EXPECT_EQ(scan(scanner).at(60).path, "/usr/bin/two");
}

TEST_F(ProcessMemoryReaderTest, CopiesShareTheCache) {
    // Started 0.1 s after boot, so it is old enough to cache at the first scan.
    tree.add({.pid = 70, .comm = "tool", .startTime = 10, .exe = "/usr/bin/old"});
    const auto scanner = reader();
    // The copy is made before any scan, yet it sees the entry the original caches later, so copies
    // share one cache.
    const auto copy = scanner;
    scan(scanner);
    tree.setExe(70, "/usr/bin/new");
    EXPECT_EQ(scan(copy).at(70).path, "/usr/bin/old");
}

TEST_F(ProcessMemoryReaderTest, ScansOnTwoThreadsAtOnce) {
    addSampleDesktop(tree);
    const auto scanner = reader();
    // Four threads each read 20 times from one reader, and each writes only its own slot of
    // counts; the sample desktop gives 14 samples on every read.
    std::vector<std::size_t> counts(4);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < counts.size(); ++i) {
        threads.emplace_back([&, i] {
            for (int scan = 0; scan < 20; ++scan) {
                const auto samples = scanner.read();
                counts[i] = samples ? samples->size() : 0;
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(counts, (std::vector<std::size_t>{14, 14, 14, 14}));
}

TEST_F(ProcessMemoryReaderTest, ResponsibilityFollowsTheLiveProcessesNotTheCache) {
    tree.addApp("firefox", "Firefox", "firefox");
    const std::string scope = "/u/app.slice/app-gnome-firefox-7.scope";
    tree.add({
        {.pid = 100, .comm = "firefox", .startTime = 100, .exe = "/usr/lib/firefox/firefox", .cgroup = scope},
        {.pid = 101, .comm = "Web Content", .startTime = 200, .exe = "/usr/lib/firefox/firefox", .cgroup = scope},
    });
    const auto scanner = reader();
    EXPECT_EQ(scan(scanner).at(101).responsiblePID, 100);

    // The browser quits; an unrelated process gets its pid. Its helper lingers.
    tree.remove(100);
    // The new pid-100 process started at 80 s, not 1 s, and sits in another cgroup, so it is
    // treated as a different process from the cached browser.
    tree.add({.pid = 100, .comm = "backup", .startTime = 8000, .exe = "/usr/bin/backup", .cgroup = "/system.slice/b"});
    now = 200;
    const auto samples = scan(scanner);
    // The helper's owner is judged from the live pid 100, not from the cached browser entry, so it
    // has none.
    EXPECT_EQ(samples.at(101).responsiblePID, std::nullopt);
    EXPECT_EQ(samples.at(100).responsiblePID, std::nullopt);
    EXPECT_EQ(samples.at(100).path, "/usr/bin/backup");
    EXPECT_EQ(samples.at(100).appID, std::nullopt);
}

TEST_F(ProcessMemoryReaderTest, ANewDesktopEntryNamesARunningProcess) {
    tree.add({.pid = 80, .comm = "editor", .startTime = 10, .exe = "/usr/bin/editor"});
    const auto scanner = reader();
    EXPECT_EQ(scan(scanner).at(80).appName, std::nullopt);
    // The entry is added after the reader is built, and the next scan still names the process
    // without a new reader.
    tree.addApp("org.example.Editor", "Editor", "editor %F");
    EXPECT_EQ(scan(scanner).at(80).appName, "Editor");
}

TEST_F(ProcessMemoryReaderTest, AWindowNamesAnAppAndMakesItAnOwner) {
    tree.addApp("org.example.Viewer", "Viewer", "/opt/viewer/run", "StartupWMClass=viewer-main\n");
    tree.add({
        {.pid = 90, .comm = "viewer", .startTime = 10, .exe = "/opt/viewer/bin/viewer"},
        {.pid = 91, .ppid = 90, .comm = "render", .startTime = 20, .exe = "/opt/viewer/bin/render"},
    });
    // read takes pid-to-window-class pairs. Pid 90's class matches the entry's StartupWMClass even
    // though its exe differs from the entry's Exec, and its child 91 is then owned by 90.
    const auto samples = byPID(*reader().read({{90, "viewer-main"}}));
    EXPECT_EQ(samples.at(90).appName, "Viewer");
    EXPECT_EQ(samples.at(91).responsiblePID, 90);
}

TEST_F(ProcessMemoryReaderTest, AppsThatShareAnExecutableGoByTheirWindowClass) {
    addSampleDesktop(tree);
    addAppsSharingAnExecutable(tree);
    // These processes share one executable, so only the window class tells their desktop entries
    // apart; the Hog class leads to the entry named Memory Hog.
    const auto samples =
        byPID(*reader().read({{shared::xterm, "XTerm"}, {shared::hog, "Hog"}, {shared::notes, "Notes"}}));
    EXPECT_EQ(samples.at(shared::xterm).appName, "XTerm");
    EXPECT_EQ(samples.at(shared::hog).appName, "Memory Hog");
    EXPECT_EQ(samples.at(shared::notes).appName, "Notes");
}

TEST_F(ProcessMemoryReaderTest, FailsWhenProcessesCannotBeListed) {
    ProcessMemoryReader::Sources sources;
    // A root that does not exist makes the pid listing fail with errno 2 (ENOENT), which fails the
    // whole read rather than giving an empty list.
    sources.root = FileSystemRoot(tree.rootPath() + "/missing");
    sources.desktop = std::make_shared<DesktopEntryIndex>(tree.root(), std::vector<std::string>{}, "");
    const ProcessMemoryReader broken(sources);
    const auto result = broken.read();
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().text(), "listFailed(errno: 2)");
    EXPECT_FALSE(broken.listPIDs().has_value());
}

} // namespace
} // namespace tolvenmark
