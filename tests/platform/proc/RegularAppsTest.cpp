#include "platform/proc/RegularApps.h"

#include "fakes/SampleDesktop.h"
#include "platform/desktop/DesktopEntryIndex.h"
#include "platform/proc/RunningApps.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <ostream>

namespace tolvenmark {

void PrintTo(const NamedApp& app, std::ostream* out) {
    *out << "{" << app.pid << ", " << app.name << ", " << app.id.value_or("no id") << "}";
}

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using namespace testing;

class RegularAppsTest : public ::testing::Test {
protected:
    void SetUp() override { addSampleDesktop(tree); }

    std::shared_ptr<DesktopEntryIndex> desktop() const {
        return std::make_shared<DesktopEntryIndex>(tree.root(), std::vector<std::string>{"/usr/share"}, "");
    }
    RunningApps apps() const { return RunningApps(tree.root(), desktop()); }

    FakeProcTree tree;
};

TEST_F(RegularAppsTest, ListsEachWindowOwnerOnceInWindowOrder) {
    const std::vector<WindowedProcess> windows{
        {sample::terminal, sample::terminal, "Gnome-terminal"},
        {sample::browserHelper, sample::browser, "firefox"},
        {sample::shell, sample::shell, "Gnome-shell"},
        {sample::terminal, sample::terminal, "Gnome-terminal"},
        {sample::startxTerm, sample::startxTerm, "XTerm"},
        {sample::tabScript, sample::tabScript, ""}, // a script's window: no app by any name
        {sample::browser, sample::browser, "firefox"},
    };
    EXPECT_THAT(appsWithWindows(apps(), windows),
                ElementsAre(NamedApp{sample::terminal, "Terminal", "org.gnome.Terminal"},
                            NamedApp{sample::browser, "Firefox", "firefox"},
                            NamedApp{sample::startxTerm, "XTerm", "xterm"}));
    EXPECT_THAT(appsWithWindows(apps(), {}), IsEmpty());
}

TEST_F(RegularAppsTest, ListsTheAppsInAppUnitsOldestFirstWithoutAWindowList) {
    // A second window of Firefox in a unit of its own, started before the terminal.
    const std::string secondScope = sample::userUnits + "/app.slice/app-gnome-firefox-9.scope";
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
    tree.addApp("org.mozilla.firefox", "Firefox", "/app/bin/firefox");
    tree.addApp("chromium", "Chromium", "chromium");
    EXPECT_THAT(installedAppNames(*desktop()->entries(),
                                  {"google-chrome", "chromium", "firefox", "org.mozilla.firefox", "xterm"}),
                ElementsAre("Chromium", "Firefox", "XTerm"));
}

TEST_F(RegularAppsTest, NamesTheAppResponsibleForAProcess) {
    const auto running = apps();
    EXPECT_EQ(appNameOf(running, sample::browserHelper), (NamedApp{sample::browser, "Firefox", "firefox"}));
    EXPECT_EQ(appNameOf(running, sample::tabScript), (NamedApp{sample::terminal, "Terminal", "org.gnome.Terminal"}));
    EXPECT_EQ(appNameOf(running, sample::xServer), std::nullopt);
    EXPECT_EQ(appNameOf(running, 77), std::nullopt);
}

} // namespace
} // namespace tolvenmark
