/*
 * Checks that Responsibility picks, for each process in a ScanGraph, the process that answers for
 * it, or none. A table of process nodes describes one desktop: init, session infrastructure, app
 * units, terminal tabs, sandbox launchers, a reused pid and a parent cycle, each row with its
 * expected answer. The helpers build a node and then set one flag on a copy, so they nest as in
 * leader(process(...)). The same table is queried in forward and in reverse order, and a small
 * graph pins down the tie-break for a unit's oldest process.
 */
#include "platform/proc/Responsibility.h"

#include <gtest/gtest.h>
#include <map>

namespace tolvenmark {
namespace {

// Unit paths that rows share so their processes fall in one unit; kitty's tabs stay in the
// terminal's own unit, while the GNOME terminal's tab gets a scope of its own.
const std::string_view firefoxScope = "/u/app.slice/app-gnome-firefox-5.scope";
const std::string_view terminalServer = "/u/app.slice/app-org.gnome.Terminal.slice/gnome-terminal-server.service";
const std::string_view tab = "/u/app.slice/app-org.gnome.Terminal.slice/vte-spawn-1.scope";
const std::string_view odd = "/u/app.slice/app-odd-9.scope";
const std::string_view flatpak = "/u/app.slice/app-flatpak-org.mozilla.firefox-41.scope";
const std::string_view kitty = "/u/app.slice/app-gnome-kitty-7.scope";

// Every node gets session 1, so none is a session leader unless leader() sets its session to its
// own pid; by default a node sits in no app unit ("/", placement other) and has no app id.
ProcessNode process(pid_t pid, pid_t ppid, std::uint64_t start, PlacementKind placement = PlacementKind::other,
                    std::string_view unit = "/", std::string_view appID = {}) {
    ProcessNode node;
    node.pid = pid;
    node.ppid = ppid;
    node.session = 1;
    node.startTime = start;
    node.placement = placement;
    node.unitPath = unit;
    node.appID = appID;
    return node;
}

ProcessNode infrastructure(ProcessNode node) {
    node.sessionInfrastructure = true;
    return node;
}

ProcessNode withWindow(ProcessNode node) {
    node.hasWindow = true;
    return node;
}

// An app by its own window and desktop entry, inside another app's unit.
ProcessNode ownApp(ProcessNode node, std::string_view id) {
    node.hasWindow = true;
    node.ownAppID = id;
    return node;
}

ProcessNode sandboxLauncher(ProcessNode node) {
    node.sandboxLauncher = true;
    return node;
}

// In the table a session leader can still answer to another process: the leader of a terminal tab
// maps to the terminal server 2000.
ProcessNode leader(ProcessNode node) {
    node.session = node.pid;
    return node;
}

constexpr auto app = PlacementKind::appUnit;
constexpr auto tabScope = PlacementKind::terminalTab;
constexpr auto login = PlacementKind::loginSession;

// One desktop's processes, and who answers for each.
struct Case {
    const char* name;
    ProcessNode node;
    // Empty when the process answers for itself or nothing answers for it.
    std::optional<pid_t> responsible;
};

// Worked rows: 1001 and 1003 share firefoxScope with 1000, the unit's oldest (start 500), so both
// map to 1000 and 1000 maps to none. 5000's parent 5001 started later (1400 > 1300), so that link
// is taken for a reused pid and 5000 gets none. 6000 is infrastructure and the oldest in its unit,
// so 6001 gets none too. The two sandbox launchers 8000 and 8001 map to the app 8002 they start.
// 7000 and 7001 are each other's parent, and both must still get an answer: none.
std::vector<Case> desktop() {
    return {
        {"init", process(1, 0, 1), std::nullopt},
        {"user manager", infrastructure(process(900, 1, 50)), std::nullopt},
        {"desktop shell", infrastructure(process(901, 900, 60)), std::nullopt},
        {"login scope leader", leader(process(960, 1, 40, login, "/s/session-2.scope")), std::nullopt},
        {"program under the login leader", process(961, 960, 45, login, "/s/session-2.scope"), std::nullopt},
        {"app's main process", process(1000, 901, 500, app, firefoxScope, "firefox"), std::nullopt},
        {"app's helper", process(1001, 1000, 600, app, firefoxScope, "firefox"), 1000},
        {"helper's child in the unit", process(1003, 1001, 700, app, firefoxScope, "firefox"), 1000},
        {"terminal server", process(2000, 900, 800, app, terminalServer, "org.gnome.Terminal"), std::nullopt},
        {"shell in a tab", leader(process(2001, 2000, 900, tabScope, tab)), 2000},
        {"script in a tab", process(2002, 2001, 950, tabScope, tab), 2000},
        {"app started from a tab", process(2003, 2001, 960, tabScope, tab, "org.gnome.gedit"), std::nullopt},
        {"that app's own helper", process(2004, 2003, 970, tabScope, tab, "org.gnome.gedit"), 2003},
        {"app without systemd units", process(3000, 900, 1000, PlacementKind::other, "/", "xterm"), std::nullopt},
        {"its shell", process(3001, 3000, 1010), 3000},
        {"its shell's child", process(3002, 3001, 1020), 3000},
        {"window without an entry", withWindow(process(3100, 900, 1100)), std::nullopt},
        {"child of that window's process", process(3101, 3100, 1110), 3100},
        {"child of the shell", process(4000, 901, 1200), std::nullopt},
        {"younger parent: a reused pid", process(5000, 5001, 1300), std::nullopt},
        {"the reused pid", process(5001, 900, 1400, PlacementKind::other, "/", "thief"), std::nullopt},
        {"unit's oldest is the shell", infrastructure(process(6000, 900, 10, app, odd, "odd")), std::nullopt},
        {"so the rest own themselves", process(6001, 900, 20, app, odd, "odd"), std::nullopt},
        {"sandbox launcher, the unit's oldest", sandboxLauncher(process(8000, 900, 100, app, flatpak, "fx")), 8002},
        {"the sandbox's inner launcher", sandboxLauncher(process(8001, 8000, 101, app, flatpak, "fx")), 8002},
        {"the sandboxed app", process(8002, 8001, 102, app, flatpak, "fx"), std::nullopt},
        {"its helper", process(8003, 8002, 110, app, flatpak, "fx"), 8002},
        {"terminal whose tabs share its unit", withWindow(process(9000, 900, 100, app, kitty, "kitty")), std::nullopt},
        {"a shell in it", process(9001, 9000, 110, app, kitty, "kitty"), 9000},
        {"a browser opened there", ownApp(process(9002, 9001, 120, app, kitty, "kitty"), "firefox"), std::nullopt},
        {"the browser's helper", process(9003, 9002, 130, app, kitty, "kitty"), 9002},
        {"a window without an entry of its own", withWindow(process(9004, 9001, 140, app, kitty, "kitty")), 9000},
        {"cycle a", process(7000, 7001, 1500), std::nullopt},
        {"cycle b", process(7001, 7000, 1500), std::nullopt},
    };
}

// The graph is built from the table's nodes in row order; pid 12345 is in no row, so it must give
// none.
TEST(ResponsibilityTest, FindsTheAppBehindEveryProcess) {
    const auto cases = desktop();
    std::vector<ProcessNode> nodes;
    for (const auto& row : cases) {
        nodes.push_back(row.node);
    }
    ScanGraph graph(nodes);
    Responsibility responsibility(graph);
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(responsibility.responsibleFor(row.node.pid), row.responsible);
    }
    EXPECT_EQ(responsibility.responsibleFor(12345), std::nullopt);
}

TEST(ResponsibilityTest, AnswersDoNotDependOnTheOrderOfQuestions) {
    // Memoised answers reached from a child first must match those reached from the top first.
    auto cases = desktop();
    std::vector<ProcessNode> nodes;
    for (const auto& row : cases) {
        nodes.push_back(row.node);
    }
    ScanGraph graph(nodes);
    Responsibility responsibility(graph);
    // Going from the last row up mostly asks about children before their parents, so answers
    // memoised on the way up a chain are reused before the parents are asked directly.
    for (auto row = cases.rbegin(); row != cases.rend(); ++row) {
        SCOPED_TRACE(row->name);
        EXPECT_EQ(responsibility.responsibleFor(row->node.pid), row->responsible);
    }
}

// Pids 20 and 10 both start at 400, earlier than 30's 500; the smaller pid wins the tie, so 30 and
// 20 map to 10 and 10 maps to none. Their parent, pid 1, is not in this graph.
TEST(ResponsibilityTest, OldestOfAUnitIsByStartTimeThenPid) {
    const std::vector<ProcessNode> nodes{
        process(30, 1, 500, app, firefoxScope, "firefox"),
        process(20, 1, 400, app, firefoxScope, "firefox"), // a launcher that started first and still runs
        process(10, 1, 400, app, firefoxScope, "firefox"),
    };
    ScanGraph graph(nodes);
    Responsibility responsibility(graph);
    EXPECT_EQ(responsibility.responsibleFor(30), 10);
    EXPECT_EQ(responsibility.responsibleFor(20), 10);
    EXPECT_EQ(responsibility.responsibleFor(10), std::nullopt);
}

} // namespace
} // namespace tolvenmark
