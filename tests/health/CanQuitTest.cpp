/*
 * Checks which processes may be offered for quitting and which count as browsers. canQuit rules on
 * an app's activation policy, desktop ID and path alone. defaultCanQuit looks a pid up in
 * RunningApps built over a sample desktop and also refuses the caller's own pid. browserAppPaths
 * picks browser entries from the desktop index, and isBrowser matches running processes against
 * them.
 */
#include "health/CanQuit.h"

#include "fakes/SampleDesktop.h"
#include "health/Browsers.h"
#include "platform/desktop/DesktopEntryIndex.h"
#include "platform/proc/RunningApps.h"

#include <gtest/gtest.h>

namespace tolvenmark {
namespace {

using namespace testing;

TEST(CanQuitTest, RuleOnAnAppsFacts) {
    struct Row {
        const char* name;
        ActivationPolicy policy;
        std::optional<std::string_view> appID;
        std::optional<std::string_view> path;
        bool canQuit;
    };
    // Regular apps can be quit unless their ID is the desktop's file manager or its shell. An
    // agent is refused when it has no path or lives under /usr/libexec, and a prohibited process
    // is always refused.
    const Row rows[] = {
        {"the desktop's file manager", ActivationPolicy::regular, "com.apple.finder", "/usr/bin/x", false},
        {"the desktop shell", ActivationPolicy::regular, "org.gnome.Shell", "/usr/bin/gnome-shell", false},
        {"an app in the menus", ActivationPolicy::regular, "org.gnome.gedit", "/usr/bin/gedit", true},
        {"an app with a window and no entry", ActivationPolicy::regular, std::nullopt, std::nullopt, true},
        {"an agent of its own", ActivationPolicy::accessory, "agent", "/opt/agent/agent", true},
        {"a system agent", ActivationPolicy::accessory, "sysagent", "/usr/libexec/sysagent", false},
        {"an agent without a path", ActivationPolicy::accessory, "agent", std::nullopt, false},
        {"a background process", ActivationPolicy::prohibited, std::nullopt, "/usr/bin/sleep", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(canQuit(row.policy, row.appID, row.path), row.canQuit);
    }
}

class RunningDesktopTest : public ::testing::Test {
protected:
    // Members are constructed in declaration order: tree, then desktop, then apps. So both indexes
    // take the tree's root before the sample desktop is written in the body.
    RunningDesktopTest()
        : desktop(std::make_shared<DesktopEntryIndex>(tree.root(), std::vector<std::string>{"/usr/share"}, "")),
          apps(tree.root(), desktop) {
        addSampleDesktop(tree);
    }
    FakeProcTree tree;
    std::shared_ptr<DesktopEntryIndex> desktop;
    RunningApps apps;
};

TEST_F(RunningDesktopTest, NeverOffersTheSessionOrItself) {
    const pid_t ownPID = 5555;
    struct Row {
        const char* name;
        pid_t pid;
        bool canQuit;
    };
    // Processes belonging to the session itself (desktop shell, X server, login leader, user
    // manager, init) are refused, as are a shell with no app and a missing pid. An app started
    // inside the login scope is still offered.
    const Row rows[] = {
        {"browser", sample::browser, true},
        {"terminal", sample::terminal, true},
        {"agent of its own", sample::agent, true},
        {"system agent", sample::systemHelper, false},
        {"shell in a tab: no app", sample::tabShell, false},
        {"desktop shell", sample::shell, false},
        {"X server", sample::xServer, false},
        {"login scope's leader", sample::loginLeader, false},
        {"app started in the login scope", sample::startxTerm, true},
        {"user manager", sample::userManager, false},
        {"init", 1, false},
        {"no such process", 424242, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(defaultCanQuit(row.pid, apps, ownPID), row.canQuit);
    }
    EXPECT_FALSE(defaultCanQuit(sample::browser, apps, sample::browser)); // this app itself
}

TEST_F(RunningDesktopTest, KnowsTheBrowsers) {
    // One entry handles only https links and the other only HTML files. Neither enters the browser
    // set, which holds just the sample's Firefox entry.
    tree.addApp("org.example.LinkOpener", "Links", "links-opener", "MimeType=x-scheme-handler/https;\n");
    tree.addApp("org.example.HtmlViewer", "Viewer", "viewer", "MimeType=text/html;\n");
    const auto browsers = browserAppPaths(*desktop);
    EXPECT_EQ(browsers, (std::set<std::string>{"/usr/share/applications/firefox.desktop"}));
    EXPECT_TRUE(isBrowser(sample::browser, browsers, apps));
    // A browser's helper process counts as the browser too.
    EXPECT_TRUE(isBrowser(sample::browserHelper, browsers, apps));
    EXPECT_FALSE(isBrowser(sample::terminal, browsers, apps));
    EXPECT_FALSE(isBrowser(sample::tabScript, browsers, apps));
    EXPECT_FALSE(isBrowser(424242, browsers, apps));
}

} // namespace
} // namespace tolvenmark
