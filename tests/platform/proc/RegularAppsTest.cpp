/*
 * Checks how the apps a user sees are named from a sample desktop in a fake /proc tree.
 * appsOfWindows turns a window list into one NamedApp per owner, and knowingWindows with
 * displayedAppOf answers for a single pid. appsInAppUnits lists the apps in systemd app units
 * without any windows. installedAppNames names installed apps by desktop ID, and appNameOf finds
 * the app responsible for a process.
 */
#include "platform/proc/RegularApps.h"

#include "fakes/SampleDesktop.h"
#include "platform/desktop/DesktopEntryIndex.h"
#include "platform/proc/RunningApps.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <ostream>

namespace tolvenmark {

// Prints "no id" for an app with no desktop ID, so gmock failures stay readable.
void PrintTo(const NamedApp& app, std::ostream* out) {
    *out << "{" << app.pid << ", " << app.name << ", " << app.id.value_or("no id") << "}";
}

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using namespace testing;

class RegularAppsTest : public ::testing::Test {
protected:
    // Each test starts from the sample desktop. desktop() and apps() rebuild on every call, so
    // entries a test adds later are seen.
    void SetUp() override { addSampleDesktop(tree); }

    std::shared_ptr<DesktopEntryIndex> desktop() const {
        return std::make_shared<DesktopEntryIndex>(tree.root(), std::vector<std::string>{"/usr/share"}, "");
    }
    RunningApps apps() const { return RunningApps(tree.root(), desktop()); }

    FakeProcTree tree;
};

// Every window given is one a restart would ask to close: each app counts, with or without a desktop entry.
TEST_F(RegularAppsTest, NamesEachWindowOwnerOnceInWindowOrder) {
    // The helper's row names the browser as its second pid, and the result names the browser.
    // Repeated owners appear once, at their first window. Windows with pid 0 are kept by class, so
    // "Sketch" twice gives one entry and "" gives one. The script's own window names it python3.11
    // with no ID.
    const std::vector<WindowedProcess> windows{
        {sample::terminal, sample::terminal, "Gnome-terminal"},
        {sample::browserHelper, sample::browser, "firefox"},
        {sample::terminal, sample::terminal, "Gnome-terminal"},
        {sample::startxTerm, sample::startxTerm, "XTerm"},
        {sample::tabScript, sample::tabScript, ""}, // a script's window: no entry, no class
        {0, 0, "Sketch"},                           // windows that name no process
        {0, 0, ""},
        {0, 0, "Sketch"},
        {sample::browser, sample::browser, "firefox"},
    };
    EXPECT_THAT(appsOfWindows(apps(), windows),
                ElementsAre(NamedApp{sample::terminal, "Terminal", "org.gnome.Terminal"},
                            NamedApp{sample::browser, "Firefox", "firefox"},
                            NamedApp{sample::startxTerm, "XTerm", "xterm"},
                            NamedApp{sample::tabScript, "python3.11", std::nullopt},
                            NamedApp{0, "Sketch", std::nullopt}, NamedApp{0, "", std::nullopt}));
    // An empty window list gives no apps.
    EXPECT_THAT(appsOfWindows(apps(), {}), IsEmpty());
}

TEST_F(RegularAppsTest, AnAppWithoutAnEntryGoesByItsWindowClassElseItsExecutable) {
    // Sketch goes by its class Sketchpad and blender, with an empty class, by its name. a.out has
    // an unreadable executable and falls back to its command.
    tree.add({
        {.pid = 7000, .ppid = sample::userManager, .comm = "sketch", .exe = "/opt/sketch/bin/sketch-bin"},
        {.pid = 7001, .ppid = sample::userManager, .comm = "blender", .exe = "/opt/blender/blender"},
        {.pid = 7002, .ppid = sample::userManager, .comm = "a.out", .exeUnreadable = true},
    });
    const std::vector<WindowedProcess> windows{{7000, 7000, "Sketchpad"}, {7001, 7001, ""}, {7002, 7002, ""}};
    EXPECT_THAT(appsOfWindows(apps(), windows),
                ElementsAre(NamedApp{7000, "Sketchpad", std::nullopt}, NamedApp{7001, "blender", std::nullopt},
                            NamedApp{7002, "a.out", std::nullopt}));
    const auto withWindows = knowingWindows(apps(), windows);
    EXPECT_EQ(displayedAppOf(withWindows, 7000), (NamedApp{7000, "Sketchpad", std::nullopt}));
    // The script has no window in this list, so displayedAppOf gives the terminal whose tab runs
    // it. The unknown pid 77 gives none.
    EXPECT_EQ(displayedAppOf(withWindows, sample::tabScript),
              (NamedApp{sample::terminal, "Terminal", "org.gnome.Terminal"}));
    EXPECT_EQ(displayedAppOf(withWindows, 77), std::nullopt);
}

TEST_F(RegularAppsTest, AppsThatShareAnExecutableGoByTheirWindowClass) {
    // These apps share one executable, so only the window class tells them apart; Hog becomes
    // "Memory Hog".
    addAppsSharingAnExecutable(tree);
    const std::vector<WindowedProcess> windows{{shared::xterm, shared::xterm, "XTerm"},
                                               {shared::hog, shared::hog, "Hog"},
                                               {shared::notes, shared::notes, "Notes"}};
    EXPECT_THAT(appsOfWindows(apps(), windows), ElementsAre(NamedApp{shared::xterm, "XTerm", "xterm"},
                                                            NamedApp{shared::hog, "Memory Hog", "org.example.Hog"},
                                                            NamedApp{shared::notes, "Notes", "org.example.Notes"}));
}

TEST_F(RegularAppsTest, ListsTheAppsInAppUnitsOldestFirstWithoutAWindowList) {
    // A second window of Firefox in a unit of its own, started before the terminal.
    const std::string secondScope = sample::userUnits + "/app.slice/app-gnome-firefox-9.scope";
    // A second Firefox in its own scope, started at 700, sorts before the terminal. Each unit
    // lists once, and uid 1001 owns none.
    tree.add({.pid = 1500,
              .ppid = sample::shell,
              .comm = "firefox",
              .startTime = 700,
              .exe = "/usr/lib/firefox/firefox",
              .cgroup = secondScope});
    EXPECT_THAT(appsInAppUnits(tree.root(), *desktop()->entries(), 1000),
                ElementsAre(NamedApp{sample::browser, "Firefox", "firefox"}, NamedApp{1500, "Firefox", "firefox"},
                            NamedApp{sample::terminal, "Terminal", "org.gnome.Terminal"}));
    EXPECT_THAT(appsInAppUnits(tree.root(), *desktop()->entries(), 1001), IsEmpty());
}

TEST_F(RegularAppsTest, NamesInstalledAppsInTheOrderAsked) {
    // Uninstalled google-chrome is skipped. firefox and org.mozilla.firefox both name Firefox,
    // which appears once, in the order asked.
    tree.addApp("org.mozilla.firefox", "Firefox", "/app/bin/firefox");
    tree.addApp("chromium", "Chromium", "chromium");
    EXPECT_THAT(installedAppNames(*desktop()->entries(),
                                  {"google-chrome", "chromium", "firefox", "org.mozilla.firefox", "xterm"}),
                ElementsAre("Chromium", "Firefox", "XTerm"));
}

TEST_F(RegularAppsTest, NamesTheAppResponsibleForAProcess) {
    const auto running = apps();
    // A helper maps to its browser and a tab's script to its terminal. The X server and the
    // unknown pid 77 map to none.
    EXPECT_EQ(appNameOf(running, sample::browserHelper), (NamedApp{sample::browser, "Firefox", "firefox"}));
    EXPECT_EQ(appNameOf(running, sample::tabScript), (NamedApp{sample::terminal, "Terminal", "org.gnome.Terminal"}));
    EXPECT_EQ(appNameOf(running, sample::xServer), std::nullopt);
    EXPECT_EQ(appNameOf(running, 77), std::nullopt);
}

} // namespace
} // namespace tolvenmark
