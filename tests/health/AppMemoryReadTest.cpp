/*
 * Checks AppMemoryRead, which combines a ProcessMemoryReader's scan of a process tree and its
 * desktop entries with a WindowCounter's listing to produce one AppMemory per app. Each test
 * writes a fake /proc and desktop folders through FakeProcTree, so it fixes every footprint,
 * parent, cgroup unit and start time. The window listing is a callback, which lets a test set the
 * window classes and per-process counts and count how often the read asks. The memory pressure
 * passed in decides whether window counts reach the result. A /proc that cannot be listed makes
 * read() return an error instead of apps.
 */
#include "health/AppMemoryRead.h"

#include "fakes/FakeProcTree.h"
#include "fakes/TempDir.h"
#include "platform/desktop/DesktopEntryIndex.h"

#include <gtest/gtest.h>

namespace tolvenmark {

// Lets gtest print an AppMemory when an EXPECT_EQ on one fails. It is found by argument-dependent
// lookup because it sits in the type's namespace, and it prints the optional window count through
// PrintToString so an absent count prints too.
void PrintTo(const AppMemory& app, std::ostream* out) {
    *out << "{" << app.name.toStdString() << ", pid " << app.pid << ", " << app.footprint << " bytes in "
         << app.processCount << ", started " << app.startedFootprint << ", windows "
         << ::testing::PrintToString(app.windowCount) << "}";
}

namespace {

using testing::FakeProcTree;

// MiB in bytes. rssAnonKB is given in KiB, so Alpha's 300 * 1024 + 100 * 1024 KiB comes out as 400
// * MiB.
constexpr std::uint64_t MiB = 1048576;

// Three apps: Alpha with a helper, Beta and Gamma.
void addThreeApps(const FakeProcTree& tree) {
    // Each call adds a desktop entry with an ID, a display name and an Exec line. The test then
    // expects pid 100's app to be reported as Alpha.
    tree.addApp("alpha", "Alpha", "/opt/alpha/alpha");
    tree.addApp("beta", "Beta", "/opt/beta/beta");
    tree.addApp("gamma", "Gamma", "/opt/gamma/gamma");
    // Pid 101 is a child of 100, so Alpha holds two processes, while Beta and Gamma are one
    // process each. Their footprints of 400, 200 and 50 MiB give the order Alpha, Beta, Gamma.
    tree.add({
        {.pid = 100, .comm = "alpha", .exe = "/opt/alpha/alpha", .rssAnonKB = 300 * 1024},
        {.pid = 101, .ppid = 100, .comm = "helper", .exe = "/opt/alpha/helper", .rssAnonKB = 100 * 1024},
        {.pid = 200, .comm = "beta", .exe = "/opt/beta/beta", .rssAnonKB = 200 * 1024},
        {.pid = 300, .comm = "gamma", .exe = "/opt/gamma/gamma", .rssAnonKB = 50 * 1024},
    });
}

// Desktop entries are looked up under /usr/share inside the fake root. The boot clock is pinned at
// 100 seconds and the tick rate at 100, so results do not depend on the machine's real uptime.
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
    };
    // Per process: Alpha's helper has a window too, and 999 is no process of the scan.
    const WindowCounter::Counts alphaHasThree{{100, 2}, {101, 1}, {999, 1}};
    // At warning, Alpha gets 2 windows from pid 100 plus 1 from helper 101, and the window on 999
    // is dropped because no scanned process has that pid. Beta and Gamma have no counts in the
    // listing, so they get 0 rather than nothing. At normal pressure the same counts are ignored,
    // and at critical a listing without counts leaves every count unset.
    const Row rows[] = {
        {"normal: none", MemoryPressure::normal, alphaHasThree, {std::nullopt, std::nullopt, std::nullopt}},
        {"warning: an app without windows has 0", MemoryPressure::warning, alphaHasThree, {3, 0, 0}},
        {"critical, windows not listed: absent",
         MemoryPressure::critical,
         std::nullopt,
         {std::nullopt, std::nullopt, std::nullopt}},
    };
    FakeProcTree tree;
    addThreeApps(tree);
    for (const Row& row : rows) {
        int listings = 0;
        // The callback plays the window listing: it returns no classes and the row's counts, and
        // it bumps listings so the test can check how many times the read asked.
        const AppMemoryRead read{readerOf(tree), WindowCounter([&](std::chrono::milliseconds) {
                                     ++listings;
                                     return WindowCounter::Windows{{}, row.counts};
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
        EXPECT_EQ(listings, 1) << row.name; // the classes are needed at every pressure
    }
}

// Flatpak runs an app as bwrap → bwrap → the app, with its D-Bus proxy in a sandbox of its own, all in the
// app's unit: the app is one, named by the unit's desktop ID, and the sandbox's tools are not "started".
TEST(AppMemoryReadTest, ASandboxedAppIsOneAppWithNothingStarted) {
    FakeProcTree tree;
    // The entry exists only in the Flatpak exports folder and launches through flatpak run. Its
    // Name line supplies the expected name Firefox.
    tree.addDesktopEntry("org.mozilla.firefox",
                         "[Desktop Entry]\nType=Application\nName=Firefox\n"
                         "Exec=/usr/bin/flatpak run --branch=stable --arch=x86_64 org.mozilla.firefox %u\n"
                         "StartupWMClass=firefox\n",
                         "/var/lib/flatpak/exports/share");
    // The scope's name carries the desktop ID org.mozilla.firefox, which is all that ties these
    // bwrap, proxy and Firefox executables to one entry.
    const std::string unit = "/user.slice/user-1000.slice/user@1000.service/app.slice/"
                             "app-flatpak-org.mozilla.firefox-41.scope";
    // Two sandboxes share the unit. Bwrap 4999 leads to the proxy 5005, and the chain 5000 → 5001
    // → 5002 leads to Firefox and its children 5003 and 5004. Systemd at 900 has no cgroup set and
    // is reported as an app of its own.
    tree.add({
        {.pid = 900, .comm = "systemd", .startTime = 50, .exe = "/usr/lib/systemd/systemd"},
        {.pid = 4999, .ppid = 900, .comm = "bwrap", .startTime = 999, .exe = "/usr/bin/bwrap", .cgroup = unit},
        {.pid = 5000, .ppid = 900, .comm = "bwrap", .startTime = 1000, .exe = "/usr/bin/bwrap", .cgroup = unit},
        {.pid = 5001, .ppid = 5000, .comm = "bwrap", .startTime = 1001, .exe = "/usr/bin/bwrap", .cgroup = unit},
        {.pid = 5002,
         .ppid = 5001,
         .comm = "firefox",
         .startTime = 1002,
         .exe = "/app/lib/firefox/firefox",
         .cgroup = unit,
         .rssAnonKB = 400 * 1024},
        {.pid = 5003,
         .ppid = 5002,
         .comm = "Isolated Web Co",
         .startTime = 1010,
         .exe = "/app/lib/firefox/firefox",
         .cgroup = unit,
         .rssAnonKB = 200 * 1024},
        {.pid = 5004,
         .ppid = 5002,
         .comm = "crashhelper",
         .startTime = 1011,
         .exe = "/app/lib/firefox/crashhelper",
         .cgroup = unit},
        {.pid = 5005,
         .ppid = 4999,
         .comm = "xdg-dbus-proxy",
         .startTime = 1000,
         .exe = "/usr/bin/xdg-dbus-proxy",
         .cgroup = unit},
    });
    ProcessMemoryReader::Sources sources;
    sources.root = tree.root();
    // The exports folder must be searched, since the Firefox entry lives nowhere else.
    sources.desktop = std::make_shared<DesktopEntryIndex>(
        tree.root(), std::vector<std::string>{"/var/lib/flatpak/exports/share", "/usr/share"}, "");
    sources.bootSeconds = [] { return 100.0; };
    sources.ticksPerSecond = 100;
    // A default WindowCounter at normal pressure leaves window counts unset, so the expected value
    // never sets windowCount.
    const auto apps = AppMemoryRead{ProcessMemoryReader(sources), WindowCounter(), MemoryPressure::normal}.read();
    ASSERT_TRUE(apps.has_value());

    AppMemory firefox;
    firefox.name = QStringLiteral("Firefox");
    firefox.pid = 5002;
    firefox.footprint = 605 * MiB; // 400 + 200 MiB, and 1 MiB in each of its five other processes
    firefox.processCount = 7;
    firefox.startedFootprint = 0;
    ASSERT_EQ(apps->size(), 2U);
    EXPECT_EQ(apps->at(0), firefox);
    EXPECT_EQ(apps->at(1).name, QStringLiteral("systemd"));
}

// A browser opened from a terminal whose tabs all share the terminal's unit is an app of its own, with its
// window and what it started; the terminal keeps its shell.
TEST(AppMemoryReadTest, AWindowedAppStartedInsideAnotherAppsUnitIsItsOwnApp) {
    FakeProcTree tree;
    // Both entries' Exec lines point at executables that appear in the tree below.
    tree.addApp("kitty", "kitty", "kitty");
    tree.addApp("firefox", "Firefox", "/usr/lib/firefox/firefox %u");
    const std::string unit = "/user.slice/user-1000.slice/user@1000.service/app.slice/app-gnome-kitty-7.scope";
    // All four processes share kitty's scope, in the chain kitty 2000 → bash 2001 → firefox 2002 →
    // tab 2003.
    tree.add({
        {.pid = 2000,
         .comm = "kitty",
         .startTime = 800,
         .exe = "/usr/bin/kitty",
         .cgroup = unit,
         .rssAnonKB = 80 * 1024},
        {.pid = 2001,
         .ppid = 2000,
         .comm = "bash",
         .startTime = 900,
         .exe = "/usr/bin/bash",
         .cgroup = unit,
         .rssAnonKB = 4 * 1024},
        {.pid = 2002,
         .ppid = 2001,
         .comm = "firefox",
         .startTime = 950,
         .exe = "/usr/lib/firefox/firefox",
         .cgroup = unit,
         .rssAnonKB = 500 * 1024},
        {.pid = 2003,
         .ppid = 2002,
         .comm = "Isolated Web Co",
         .startTime = 960,
         .exe = "/usr/lib/firefox/firefox",
         .cgroup = unit,
         .rssAnonKB = 300 * 1024},
    });
    // Class kitty on 2000 with two windows and class firefox on 2002 with one. The window on 2002
    // is what sets Firefox and its tab apart from kitty's unit.
    const WindowCounter windows([](std::chrono::milliseconds) {
        return WindowCounter::Windows{{{2000, "kitty"}, {2002, "firefox"}},
                                      WindowCounter::Counts{{2000, 2}, {2002, 1}}};
    });
    const auto apps = AppMemoryRead{readerOf(tree), windows, MemoryPressure::warning}.read();
    ASSERT_TRUE(apps.has_value());

    AppMemory firefox;
    firefox.name = QStringLiteral("Firefox");
    firefox.pid = 2002;
    firefox.footprint = 800 * MiB;
    firefox.processCount = 2;
    firefox.windowCount = 1;
    AppMemory kitty;
    kitty.name = QStringLiteral("kitty");
    kitty.pid = 2000;
    // Kitty's 80 MiB plus the 4 MiB bash, which has no window, stays with kitty and is counted as
    // started.
    kitty.footprint = 84 * MiB;
    kitty.processCount = 2;
    kitty.startedFootprint = 4 * MiB;
    kitty.windowCount = 2;
    // Firefox's 800 MiB, from 500 + 300, sorts it ahead of kitty's 84 MiB.
    EXPECT_EQ(*apps, (std::vector<AppMemory>{firefox, kitty}));
}

TEST(AppMemoryReadTest, FailsWhenTheProcessesCannotBeListed) {
    const testing::TempDir root;
    // A regular file where the proc folder should be makes listing it fail with ENOTDIR, which is
    // errno 20 on Linux.
    root.write(QStringLiteral("proc"), "not a folder");
    ProcessMemoryReader::Sources sources;
    sources.root = FileSystemRoot(root.path().toStdString());
    sources.desktop = std::make_shared<DesktopEntryIndex>(sources.root, std::vector<std::string>{"/usr/share"}, "");
    const auto apps = AppMemoryRead{ProcessMemoryReader(sources), WindowCounter(), MemoryPressure::warning}.read();
    ASSERT_FALSE(apps.has_value());
    EXPECT_EQ(apps.error().text(), "listFailed(errno: 20)");
}

} // namespace
} // namespace tolvenmark
