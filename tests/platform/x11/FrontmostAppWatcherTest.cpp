#include "platform/x11/FrontmostAppWatcher.h"

#include "fakes/SampleDesktop.h"
#include "fakes/WaitUntil.h"
#include "fakes/XvfbDisplay.h"
#include "platform/desktop/DesktopEntryIndex.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <unistd.h>

namespace tolvenmark {
namespace {

using testing::FakeWindowManager;
using testing::waitUntil;
namespace sample = testing::sample;

using Reports = std::vector<std::optional<pid_t>>;

class FrontmostAppWatcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_xvfb = std::make_unique<testing::XvfbDisplay>();
        ASSERT_TRUE(m_xvfb->isRunning()) << "Xvfb did not start";
        testing::addSampleDesktop(m_tree);
        m_wm = std::make_unique<FakeWindowManager>(m_xvfb->name());
    }

    std::unique_ptr<FrontmostAppWatcher> watcher(std::optional<std::string> display) {
        auto made = std::make_unique<FrontmostAppWatcher>(FrontmostAppWatcher::Sources{
            std::move(display),
            RunningApps(m_tree.root(),
                        std::make_shared<DesktopEntryIndex>(m_tree.root(), std::vector<std::string>{"/usr/share"}, "")),
            std::chrono::milliseconds(1000)});
        QObject::connect(made.get(), &FrontmostAppWatcher::frontmostChanged,
                         [this](std::optional<pid_t> app) { m_reports.push_back(app); });
        QObject::connect(made.get(), &FrontmostAppWatcher::becameUnavailable, [this] { ++m_unavailable; });
        return made;
    }

    std::unique_ptr<testing::XvfbDisplay> m_xvfb;
    testing::FakeProcTree m_tree;
    std::unique_ptr<FakeWindowManager> m_wm;
    Reports m_reports;
    int m_unavailable = 0;
};

TEST_F(FrontmostAppWatcherTest, ReportsTheAppInFrontAtStartAndAtEachChange) {
    const auto browser = m_wm->create({.pid = sample::browser});
    const auto helper = m_wm->create({.pid = sample::browserHelper});
    const auto terminal = m_wm->create({.pid = sample::terminal});
    m_wm->setActiveWindow(browser);

    const auto watching = watcher(m_xvfb->name());
    EXPECT_TRUE(watching->isAvailable());
    watching->start();
    ASSERT_TRUE(waitUntil([&] { return m_reports.size() == 1; }));
    EXPECT_EQ(watching->frontmost(), sample::browser);

    m_wm->setActiveWindow(terminal);
    ASSERT_TRUE(waitUntil([&] { return m_reports.size() == 2; }));
    m_wm->setActiveWindow(helper); // the browser's again
    ASSERT_TRUE(waitUntil([&] { return m_reports.size() == 3; }));
    m_wm->setActiveWindow(browser); // the same app: no report
    m_wm->setActiveWindow(0);
    ASSERT_TRUE(waitUntil([&] { return m_reports.size() == 4; }));
    m_wm->setPid(terminal, sample::tabScript);
    m_wm->setActiveWindow(terminal);
    ASSERT_TRUE(waitUntil([&] { return m_reports.size() == 5; }));

    EXPECT_EQ(m_reports,
              (Reports{sample::browser, sample::terminal, sample::browser, std::nullopt, sample::tabScript}));
    EXPECT_TRUE(watching->isAvailable());
    EXPECT_EQ(m_unavailable, 0);
}

// The X server knows which client made a window: a window without _NET_WM_PID, or with the pid its
// process has inside a sandbox, is still its client's app.
TEST_F(FrontmostAppWatcherTest, AWindowThatNamesNoProcessOrAWrongOneIsItsClientsApp) {
    const pid_t self = ::getpid(); // the client of every window the test makes
    m_tree.add({.pid = self, .comm = "xeyes", .exe = "/usr/bin/xeyes"});
    m_tree.add({.pid = 2, .ppid = 0, .comm = "kthreadd", .rssAnonKB = std::nullopt, .kernelThread = true});
    const auto withoutPid = m_wm->create({});
    const auto sandboxed = m_wm->create({.pid = 2});
    m_wm->setActiveWindow(withoutPid);

    const auto watching = watcher(m_xvfb->name());
    watching->start();
    ASSERT_TRUE(waitUntil([&] { return m_reports.size() == 1; }));
    m_wm->setActiveWindow(0);
    ASSERT_TRUE(waitUntil([&] { return m_reports.size() == 2; }));
    m_wm->setActiveWindow(sandboxed);
    ASSERT_TRUE(waitUntil([&] { return m_reports.size() == 3; }));
    EXPECT_EQ(m_reports, (Reports{self, std::nullopt, self}));
}

// New client windows tell which apps were opened: an app's first window, not its further ones, nor the
// windows there at the start.
TEST_F(FrontmostAppWatcherTest, ReportsTheAppsThatOpenTheirFirstWindow) {
    std::vector<std::uint32_t> clients{m_wm->create({.pid = sample::browser})};
    m_wm->setClients(clients, clients);
    const auto opens = [&](const FakeWindowManager::Window& window) {
        clients.push_back(m_wm->create(window));
        m_wm->setClients(clients, clients);
    };
    const auto watching = watcher(m_xvfb->name());
    std::vector<pid_t> launched;
    QObject::connect(watching.get(), &FrontmostAppWatcher::appLaunched, [&](pid_t app) { launched.push_back(app); });
    watching->start();
    ASSERT_TRUE(waitUntil([&] { return m_reports.size() == 1; }));

    opens({.pid = sample::browserHelper}); // the browser's
    opens({.pid = sample::terminal});
    opens({.pid = sample::terminal});
    opens({}); // no process
    // Changes are answered in order: once this one is, every window above has been looked at.
    m_wm->setActiveWindow(clients[2]);
    ASSERT_TRUE(waitUntil([&] { return m_reports.size() == 2; }));
    EXPECT_EQ(launched, (std::vector<pid_t>{sample::terminal}));
}

// Leaving full screen keeps the same app in front: the active window's own changes are told, another
// window's are not.
TEST_F(FrontmostAppWatcherTest, FollowsTheStateAndGeometryOfTheActiveWindow) {
    const auto browser = m_wm->create({.pid = sample::browser});
    const auto helper = m_wm->create({.pid = sample::browserHelper});
    const auto terminal = m_wm->create({.pid = sample::terminal});
    m_wm->setActiveWindow(browser);
    const auto watching = watcher(m_xvfb->name());
    int changes = 0;
    QObject::connect(watching.get(), &FrontmostAppWatcher::frontWindowChanged, [&] { ++changes; });
    EXPECT_FALSE(watching->hasReported());
    watching->start();
    ASSERT_TRUE(waitUntil([&] { return m_reports.size() == 1; }));
    EXPECT_TRUE(watching->hasReported());
    EXPECT_EQ(changes, 0);

    m_wm->setStates(browser, {"_NET_WM_STATE_FULLSCREEN"});
    ASSERT_TRUE(waitUntil([&] { return changes == 1; }));
    m_wm->configure(browser, QRect(0, 0, 1280, 800));
    ASSERT_TRUE(waitUntil([&] { return changes == 2; }));

    m_wm->setActiveWindow(helper); // the same app's
    ASSERT_TRUE(waitUntil([&] { return changes == 3; }));
    // Once the terminal is reported, the server has taken what the watcher asked before it.
    m_wm->setActiveWindow(terminal);
    ASSERT_TRUE(waitUntil([&] { return m_reports.size() == 2 && changes == 4; }));
    m_wm->setStates(browser, {});
    m_wm->setStates(helper, {"_NET_WM_STATE_FULLSCREEN"});
    m_wm->configure(helper, QRect(0, 0, 1280, 800));
    // Events come in order: once this one is told, the others would have been.
    m_wm->setStates(terminal, {"_NET_WM_STATE_MAXIMIZED_VERT"});
    ASSERT_TRUE(waitUntil([&] { return changes == 5; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(changes, 5);
    EXPECT_EQ(m_reports, (Reports{sample::browser, sample::terminal}));
}

TEST_F(FrontmostAppWatcherTest, ABrokenConnectionMakesItUnavailable) {
    m_wm->setActiveWindow(m_wm->create({.pid = sample::terminal}));
    const auto watching = watcher(m_xvfb->name());
    watching->start();
    ASSERT_TRUE(waitUntil([&] { return m_reports.size() == 1; }));
    EXPECT_EQ(watching->frontmost(), sample::terminal);

    m_wm.reset();
    m_xvfb.reset();
    ASSERT_TRUE(waitUntil([&] { return m_unavailable == 1; }));
    EXPECT_FALSE(watching->isAvailable());
    EXPECT_EQ(watching->frontmost(), std::nullopt);
}

TEST_F(FrontmostAppWatcherTest, WithoutADisplayItNeverReports) {
    const auto none = watcher(std::nullopt);
    EXPECT_FALSE(none->isAvailable());
    none->start();

    const auto unreachable = watcher(":65532");
    EXPECT_TRUE(unreachable->isAvailable()); // until it tried
    unreachable->start();
    ASSERT_TRUE(waitUntil([&] { return m_unavailable == 1; }));
    EXPECT_FALSE(unreachable->isAvailable());
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_reports.empty());
}

} // namespace
} // namespace tolvenmark
