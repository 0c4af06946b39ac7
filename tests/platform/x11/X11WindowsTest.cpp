/*
 * Drives X11Windows against an Xvfb server whose windows and root properties are set by a fake
 * window manager, backed by a fake process tree and desktop-entry index for RunningApps.
 * buildScene creates eleven windows that differ in workspace, mapping, type and owner process,
 * sets the client and stacking lists, and then destroys one of them. The tests read that scene
 * through onScreen, clients, byProcess and frontmostApp, and check window states. Further tests
 * check the errors with no window manager, no X desktop or no server, and that a frozen server
 * costs only the deadline and its connections recover once it answers again.
 */
#include "platform/x11/X11Windows.h"

#include "fakes/SampleDesktop.h"
#include "fakes/XvfbDisplay.h"
#include "platform/desktop/DesktopEntryIndex.h"
#include "platform/x11/X11Session.h"

#include <gtest/gtest.h>

namespace tolvenmark {

// Lets gtest print a ProcessWindows as its two maps when an EXPECT_EQ on it fails.
void PrintTo(const ProcessWindows& windows, std::ostream* out) {
    *out << "{classes " << ::testing::PrintToString(windows.classes) << ", normal windows "
         << ::testing::PrintToString(windows.normalWindows) << "}";
}

namespace {

using namespace std::chrono_literals;
using testing::FakeWindowManager;
namespace sample = testing::sample;

// Windows given this desktop value show on every workspace, so they count as being on the current
// one.
constexpr std::uint32_t sticky = X11Window::allDesktops;

// The apps are resolved from the fake tree's root, with a desktop-entry index built over the same
// root and the "/usr/share" data directory.
RunningApps appsIn(const testing::FakeProcTree& tree) {
    return RunningApps(tree.root(),
                       std::make_shared<DesktopEntryIndex>(tree.root(), std::vector<std::string>{"/usr/share"}, ""));
}

// A desktop on its second workspace, as a window manager would describe it.
struct Scene {
    // The window ids buildScene created, one per role, so tests can name windows instead of raw
    // numbers.
    std::uint32_t background, browserMain, otherDesktop, minimized, hidden, panel, dialog, gone, noPid, script, agent;
};

class X11WindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The fake processes are added before the manager exists, so every scene window's pid has
        // a process behind it.
        ASSERT_TRUE(m_xvfb.isRunning()) << "Xvfb did not start";
        testing::addSampleDesktop(m_tree);
        m_wm = std::make_unique<FakeWindowManager>(m_xvfb.name());
    }

    // By default each call makes a fresh session. Passing a session lets several readers share one
    // connection, which the deadline test relies on.
    X11Windows windows(std::chrono::milliseconds timeout = 5000ms, std::shared_ptr<X11Session> session = {}) const {
        return X11Windows({session ? session : std::make_shared<X11Session>(m_xvfb.name()), appsIn(m_tree), timeout});
    }

    // The current workspace is 1. Windows on it or on every desktop are candidates for the screen,
    // while otherDesktop is on 0 and script on 2. The minimized window is unmapped and hidden is
    // flagged hidden. noPid names no process. gone stays in both lists but is destroyed, so the
    // lists name a window that no longer exists.
    Scene buildScene() {
        Scene s{};
        s.background = m_wm->create({.geometry = {0, 0, 1280, 800},
                                     .pid = sample::shell,
                                     .desktop = sticky,
                                     .types = {"_NET_WM_WINDOW_TYPE_DESKTOP"}});
        // The frame extents read as left, right, top, bottom. The test below expects this client
        // area grown to QRect(98, 70, 804, 632).
        s.browserMain = m_wm->create({.geometry = {100, 100, 800, 600},
                                      .pid = sample::browser,
                                      .desktop = 1,
                                      .types = {"_NET_WM_WINDOW_TYPE_NORMAL"},
                                      .frameExtents = std::array<std::uint32_t, 4>{2, 2, 30, 2},
                                      .windowClass = "firefox"});
        s.otherDesktop = m_wm->create({.geometry = {0, 40, 600, 400}, .pid = sample::terminal, .desktop = 0});
        s.minimized = m_wm->create({.pid = sample::browserHelper, .desktop = 1, .mapped = false});
        s.hidden = m_wm->create({.pid = sample::startxTerm, .desktop = 1, .hidden = true});
        s.panel = m_wm->create({.geometry = {0, 0, 1280, 32},
                                .pid = sample::shell,
                                .desktop = sticky,
                                .types = {"_NET_WM_WINDOW_TYPE_DOCK"}});
        // Transient for the browser's main window and with no type, so the reader has to decide
        // its type itself.
        s.dialog = m_wm->create({.geometry = {300, 300, 200, 100},
                                 .pid = sample::browser,
                                 .desktop = 1,
                                 .transientFor = s.browserMain,
                                 .frameExtents = std::array<std::uint32_t, 4>{1, 1, 20, 1}});
        s.gone = m_wm->create({.pid = sample::agent, .desktop = 1});
        s.noPid = m_wm->create({.geometry = {10, 10, 50, 50}, .desktop = 1});
        // A program started in a terminal's tab that opened a window: an app of its own.
        s.script = m_wm->create(
            {.geometry = {400, 200, 300, 300}, .pid = sample::tabScript, .desktop = 2, .windowClass = "Matplotlib"});
        // The first listed type is unknown, so the reader must skip it and take the next one it
        // knows.
        s.agent = m_wm->create({.geometry = {1000, 500, 100, 80},
                                .pid = sample::agent,
                                .desktop = sticky,
                                .types = {"_NET_WM_WINDOW_TYPE_UNKNOWN_TO_US", "_NET_WM_WINDOW_TYPE_UTILITY"}});
        // Stacking order runs from the bottom up. onScreen is expected to report the reverse of
        // this order, front first.
        const std::vector<std::uint32_t> bottomToTop{s.background, s.browserMain, s.otherDesktop, s.minimized,
                                                     s.hidden,     s.panel,       s.dialog,       s.gone,
                                                     s.noPid,      s.script,      s.agent};
        // The client list in mapping order, which is not the stacking order.
        const std::vector<std::uint32_t> mappingOrder(bottomToTop.rbegin(), bottomToTop.rend());
        // The client list is the reverse of the stacking list, so a reader that followed the
        // client list would not get the front-to-back order.
        m_wm->setClients(mappingOrder, bottomToTop);
        m_wm->setCurrentDesktop(1);
        // Destroyed after the lists are set, so both lists still carry gone's id.
        m_wm->destroy(s.gone);
        return s;
    }

    testing::XvfbDisplay m_xvfb;
    testing::FakeProcTree m_tree;
    std::unique_ptr<FakeWindowManager> m_wm;
};

// Of the eleven windows, five remain, in reverse stacking order. The background, though sticky, is
// left out. So are windows on other workspaces, the unmapped, the hidden and the destroyed one.
TEST_F(X11WindowsTest, ListsTheWindowsShownOnTheCurrentDesktopFrontToBack) {
    const Scene s = buildScene();
    const auto shown = windows().onScreen();
    ASSERT_TRUE(shown.has_value()) << shown.error().text();

    std::vector<std::uint32_t> ids;
    for (const auto& window : *shown) {
        ids.push_back(window.id);
    }
    EXPECT_EQ(ids, (std::vector<std::uint32_t>{s.agent, s.noPid, s.dialog, s.panel, s.browserMain}));

    X11Window browser;
    browser.id = s.browserMain;
    browser.pid = sample::browser;
    browser.owner = sample::browser;
    browser.type = X11WindowType::normal;
    browser.windowClass = "firefox";
    // Worked example: geometry (100, 100, 800, 600) with extents {2, 2, 30, 2} gives x 100−2=98, y
    // 100−30=70, width 800+2+2=804 and height 600+30+2=632.
    browser.frame = QRect(98, 70, 804, 632); // the client area grown by the frame extents
    browser.desktop = 1;
    browser.mapped = true;
    EXPECT_EQ(shown->at(4), browser);

    EXPECT_EQ(shown->at(0).type, X11WindowType::utility); // the first type it knows
    EXPECT_EQ(shown->at(0).desktop, sticky);
    EXPECT_EQ(shown->at(0).frame, QRect(1000, 500, 100, 80));
    // With no pid on the window, no owning app is derived either.
    EXPECT_EQ(shown->at(1).pid, std::nullopt);
    EXPECT_EQ(shown->at(1).owner, std::nullopt);
    EXPECT_EQ(shown->at(2).type, X11WindowType::dialog); // transient, without a type
    // The dialog's frame follows the same rule: (300, 300, 200, 100) with {1, 1, 20, 1} becomes
    // (299, 280, 202, 121).
    EXPECT_EQ(shown->at(2).frame, QRect(299, 280, 202, 121));
    EXPECT_EQ(shown->at(3).type, X11WindowType::dock);
}

// byProcess reads every client whatever its workspace or visibility. The classes map names every
// process that owns a window, with an empty class where none was set. The normal-window counts
// cover only ordinary top-level windows.
TEST_F(X11WindowsTest, TellsTheClassAndNormalWindowsOfEachProcessOnEveryDesktop) {
    buildScene();
    const auto listed = windows().byProcess(5000ms);
    ASSERT_TRUE(listed.has_value()) << listed.error().text();
    // The browser's dialog is not a normal window. The terminal's window is on another desktop, the X
    // terminal's is hidden, the helper's minimized: all count. Panels, backgrounds, utilities and windows
    // that name no process do not.
    const ProcessWindows expected{
        {{sample::browser, "firefox"},
         {sample::tabScript, "Matplotlib"},
         {sample::terminal, ""},
         {sample::browserHelper, ""},
         {sample::startxTerm, ""},
         {sample::shell, ""},
         {sample::agent, ""}},
        {{sample::browser, 1},
         {sample::browserHelper, 1},
         {sample::terminal, 1},
         {sample::startxTerm, 1},
         {sample::tabScript, 1}},
    };
    EXPECT_EQ(*listed, expected);

    // Eleven windows were listed and one destroyed, so clients() reports the remaining ten.
    const auto clients = windows().clients();
    ASSERT_TRUE(clients.has_value());
    EXPECT_EQ(clients->size(), 10u); // every listed window that still exists
    // The helper process's window is found by its pid through a projection onto X11Window::pid.
    const auto helpers = std::ranges::find(*clients, std::optional<pid_t>(sample::browserHelper), &X11Window::pid);
    ASSERT_NE(helpers, clients->end());
    // Its owner is the browser, so a helper's window is credited to the app that runs it.
    EXPECT_EQ(helpers->owner, sample::browser); // the helper's window is its app's
}

// Each row sets the root's active window and expects the owning app. The last three rows still
// succeed with nullopt: a window with no pid, an active window of 0, or a destroyed window yields
// no app rather than an error.
TEST_F(X11WindowsTest, TheFrontmostAppOwnsTheActiveWindow) {
    const Scene s = buildScene();
    struct Row {
        const char* name;
        std::uint32_t active;
        std::optional<pid_t> expected;
    };
    const Row rows[] = {
        {"the browser's window", s.browserMain, sample::browser},
        {"its helper's window belongs to the browser", s.minimized, sample::browser},
        {"a windowed program in a terminal tab", s.script, sample::tabScript},
        {"a window that names no process", s.noPid, std::nullopt},
        {"no active window", 0, std::nullopt},
        {"a window that is gone", s.gone, std::nullopt},
    };
    // One reader serves every row, so each call must read the active window afresh rather than
    // keep the first answer.
    const X11Windows reader = windows();
    for (const Row& row : rows) {
        m_wm->setActiveWindow(row.active);
        const auto front = reader.frontmostApp();
        ASSERT_TRUE(front.has_value()) << row.name << ": " << front.error().text();
        EXPECT_EQ(*front, row.expected) << row.name;
    }
}

// Full screen comes only from the fullscreen state. Maximized needs both the vertical and the
// horizontal state, so vertical alone or an unrelated state sets neither flag.
TEST_F(X11WindowsTest, TellsFullScreenFromMaximized) {
    struct Row {
        const char* name;
        std::vector<std::string> states;
        bool fullScreen;
        bool maximized;
    };
    const Row rows[] = {
        {"full screen", {"_NET_WM_STATE_FULLSCREEN"}, true, false},
        {"maximized", {"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"}, false, true},
        {"maximized in height only", {"_NET_WM_STATE_MAXIMIZED_VERT"}, false, false},
        {"above the others", {"_NET_WM_STATE_ABOVE"}, false, false},
        {"no state", {}, false, false},
    };
    std::vector<std::uint32_t> ids;
    for (const Row& row : rows) {
        ids.push_back(m_wm->create({.pid = sample::browser, .states = row.states}));
    }
    // The new windows fill both the client and the stacking list so that onScreen sees each of
    // them.
    m_wm->setClients(ids, ids);
    const auto shown = windows().onScreen();
    ASSERT_TRUE(shown.has_value()) << shown.error().text();
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const auto window = std::ranges::find(*shown, ids[i], &X11Window::id);
        ASSERT_NE(window, shown->end()) << rows[i].name;
        EXPECT_EQ(window->fullScreen, rows[i].fullScreen) << rows[i].name;
        EXPECT_EQ(window->maximized, rows[i].maximized) << rows[i].name;
    }
}

// Without buildScene the reader fails with noWindowManager rather than returning an empty list.
TEST_F(X11WindowsTest, ADisplayWithoutWindowManagerListsNothing) {
    const auto counts = windows().byProcess(5000ms);
    ASSERT_FALSE(counts.has_value());
    EXPECT_EQ(counts.error().text(), "noWindowManager");
}

// connected has already talked to the server and unconnected has not when the server freezes. Both
// must fail as timedOut within their 300 ms, and both must work again after the thaw.
TEST_F(X11WindowsTest, AServerThatStopsAnsweringCostsOnlyTheDeadline) {
    buildScene();
    const auto connected = std::make_shared<X11Session>(m_xvfb.name());
    const auto before = windows(5000ms, connected).byProcess(5000ms);
    ASSERT_TRUE(before.has_value());

    const auto unconnected = std::make_shared<X11Session>(m_xvfb.name());
    m_xvfb.freeze();
    // The byProcess argument is the deadline for this read, while the reader's own timeout stays
    // 5000 ms.
    const auto frozen = windows(5000ms, connected).byProcess(300ms);
    // Here the reader's 300 ms timeout is what bounds the connection that cannot complete.
    const auto neverConnected = windows(300ms, unconnected).onScreen();
    // The thaw comes before any ASSERT, so a failure cannot leave the server frozen.
    m_xvfb.thaw();
    ASSERT_FALSE(frozen.has_value());
    EXPECT_EQ(frozen.error().text(), "timedOut");
    ASSERT_FALSE(neverConnected.has_value());
    EXPECT_EQ(neverConnected.error().text(), "timedOut");

    // The connection the server left waiting is dropped, and a new one made once it answers again.
    const auto after = windows(5000ms, connected).byProcess(5000ms);
    ASSERT_TRUE(after.has_value()) << after.error().text();
    // After the reconnect, the same scene gives exactly the reading from before the freeze.
    EXPECT_EQ(*after, *before);
    // The connection that was still being made is taken up.
    const auto shown = windows(5000ms, unconnected).onScreen();
    ASSERT_TRUE(shown.has_value()) << shown.error().text();
    // Five is the count of windows the first test expects on screen.
    EXPECT_EQ(shown->size(), 5u);
}

TEST(X11WindowsUnavailableTest, WithoutAnX11DesktopEveryReaderSaysSo) {
    // A session with no display makes each of the four reads fail as unavailable; an empty
    // RunningApps suffices because nothing is looked up.
    const X11Windows none({std::make_shared<X11Session>(std::nullopt), RunningApps(), 1000ms});
    EXPECT_EQ(none.onScreen().error().text(), "unavailable");
    EXPECT_EQ(none.clients().error().text(), "unavailable");
    EXPECT_EQ(none.byProcess(1000ms).error().text(), "unavailable");
    EXPECT_EQ(none.frontmostApp().error().text(), "unavailable");
}

TEST(X11WindowsUnavailableTest, ADisplayNobodyServesFailsToConnect) {
    // Nothing in the test serves ":65531", so the attempt fails as connectionFailed, distinct from
    // timedOut.
    const X11Windows absent({std::make_shared<X11Session>(":65531"), RunningApps(), 1000ms});
    const auto counts = absent.byProcess(1000ms);
    ASSERT_FALSE(counts.has_value());
    EXPECT_EQ(counts.error().kind, X11Error::Kind::connectionFailed);
}

} // namespace
} // namespace tolvenmark
