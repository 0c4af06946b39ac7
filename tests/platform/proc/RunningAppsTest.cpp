/*
 * Checks RunningApps against a fake /proc tree filled with a sample desktop, with desktop entries
 * indexed under /usr/share. For each sample process it checks the app id found, the activation
 * policy and the session-infrastructure flag. It also checks that a window class can give a
 * process an app, and that responsibleFor gives the same answers whether or not the fake tree
 * includes cgroup data.
 */
#include "platform/proc/RunningApps.h"

#include "fakes/SampleDesktop.h"
#include "platform/desktop/DesktopEntryIndex.h"

#include <gtest/gtest.h>

namespace tolvenmark {
namespace {

using namespace testing;

// The index reads the same fake root as RunningApps, with /usr/share as its only data directory
// and an empty third argument.
RunningApps appsIn(const FakeProcTree& tree) {
    return RunningApps(tree.root(),
                       std::make_shared<DesktopEntryIndex>(tree.root(), std::vector<std::string>{"/usr/share"}, ""));
}

TEST(RunningAppsTest, TellsTheFactsOfAnApp) {
    FakeProcTree tree;
    addSampleDesktop(tree);
    const auto apps = appsIn(tree);
    struct Row {
        const char* name;
        pid_t pid;
        const char* appID;
        ActivationPolicy activation;
        bool infrastructure;
    };
    // A null appID means no app is expected; both sides of the comparison turn "no app" into
    // "none", so one EXPECT_EQ covers both cases.
    const Row rows[] = {
        {"browser", sample::browser, "firefox", ActivationPolicy::regular, false},
        {"browser's helper, by its unit", sample::browserHelper, "firefox", ActivationPolicy::regular, false},
        {"terminal, by its slice", sample::terminal, "org.gnome.Terminal", ActivationPolicy::regular, false},
        {"shell in a tab", sample::tabShell, nullptr, ActivationPolicy::prohibited, false},
        {"agent hidden from menus", sample::agent, "agent", ActivationPolicy::accessory, false},
        {"desktop shell", sample::shell, "org.gnome.Shell", ActivationPolicy::accessory, true},
        {"X server", sample::xServer, nullptr, ActivationPolicy::prohibited, true},
        {"login scope's leader", sample::loginLeader, nullptr, ActivationPolicy::prohibited, true},
        {"app in the login scope", sample::startxTerm, "xterm", ActivationPolicy::regular, false},
        {"user manager", sample::userManager, nullptr, ActivationPolicy::prohibited, true},
        {"init", 1, nullptr, ActivationPolicy::prohibited, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto app = apps.app(row.pid);
        ASSERT_TRUE(app.has_value());
        EXPECT_EQ(app->app ? app->app->id : std::string("none"), row.appID ? row.appID : "none");
        // Compares the policies by name, so a failure prints readable values.
        EXPECT_STREQ(name(app->activation), name(row.activation));
        EXPECT_EQ(app->sessionInfrastructure, row.infrastructure);
    }
    EXPECT_EQ(apps.app(sample::browser)->app->name, "Firefox");
    EXPECT_EQ(apps.app(sample::browser)->app->entryFile, "/usr/share/applications/firefox.desktop");
    // A process of another user is still found, but with no path; a pid missing from the tree
    // gives no result at all.
    EXPECT_EQ(apps.app(sample::otherUsers)->path, std::nullopt);
    EXPECT_EQ(apps.app(424242), std::nullopt);
}

TEST(RunningAppsTest, AWindowMakesAnApp) {
    FakeProcTree tree;
    addSampleDesktop(tree);
    auto apps = appsIn(tree);
    // Without a window the tab shell has no app and is prohibited; once the hook reports the class
    // "XTerm" for it, the test expects the app id "xterm" and a regular policy.
    apps.windowClassOf = [](pid_t pid) -> std::optional<std::string> {
        if (pid == sample::tabShell) {
            return "XTerm";
        }
        return std::nullopt;
    };
    const auto app = apps.app(sample::tabShell);
    ASSERT_TRUE(app && app->app);
    EXPECT_EQ(app->app->id, "xterm");
    EXPECT_EQ(app->activation, ActivationPolicy::regular);
}

TEST(RunningAppsTest, FindsTheResponsibleProcessOfOne) {
    // The same expectations must hold whether addSampleDesktop builds the cgroup tree or only
    // /proc entries.
    for (const bool cgroupTree : {true, false}) {
        SCOPED_TRACE(cgroupTree ? "from the cgroup tree" : "from /proc alone");
        FakeProcTree tree;
        addSampleDesktop(tree, cgroupTree);
        const auto apps = appsIn(tree);
        EXPECT_EQ(apps.responsibleFor(sample::browserHelper), sample::browser);
        EXPECT_EQ(apps.responsibleFor(sample::browser), std::nullopt);
        EXPECT_EQ(apps.responsibleFor(sample::tabScript), sample::terminal);
        EXPECT_EQ(apps.responsibleFor(sample::tabShell), sample::terminal);
        EXPECT_EQ(apps.responsibleFor(sample::agent), std::nullopt);
        EXPECT_EQ(apps.responsibleFor(sample::xServer), std::nullopt);
        EXPECT_EQ(apps.responsibleFor(424242), std::nullopt);
    }
}

} // namespace
} // namespace tolvenmark
