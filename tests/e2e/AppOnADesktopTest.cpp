// The real executable on a desktop as a user has one: openbox, a top panel reserving its strip (tint2) and an
// xterm in front, its state changed through wmctrl as a keyboard shortcut would through the window manager.
// What is checked is what the user sees (the pill's window on screen) and what the app's log says.
#include "AppEndToEnd.h"
#include "Terminal.h"
#include "fakes/TopDock.h"
#include "fakes/XTestInput.h"

#include <QElapsedTimer>
#include <QStandardPaths>

namespace tolvenmark {
namespace {

using e2e::patience;
using e2e::Terminal;
using testing::waitUntil;

// How soon the pill is back once the window manager took the window out of full screen: the user's promise.
constexpr std::chrono::milliseconds backWithin{2000};

// The app started once the panel reserved its strip, its welcome window already seen, with a maximized xterm
// in front.
class AppOnADesktop : public e2e::AppEndToEndTest {
protected:
    void SetUp() override {
        AppEndToEndTest::SetUp();
        ASSERT_TRUE(dock.isRunning()) << "tint2 did not reserve the top strip (scripts/install-deps installs it)";
        ASSERT_NE(terminal.window(), 0U) << "xterm made no window (scripts/install-deps installs it)";
        ASSERT_TRUE(waitUntil([&] { return screen.activeWindow() == terminal.window(); }, patience));
        ASSERT_TRUE(terminal.change("add", "maximized_vert,maximized_horz", "_NET_WM_STATE_MAXIMIZED_HORZ"));
        home.write(QStringLiteral("config/Tolvenmark/Defaults.json"), QByteArrayLiteral("{\"WelcomeShown\": true}"));
        app = start(logName);
        ASSERT_TRUE(app->waitForStarted());
        ASSERT_TRUE(launched(*app, logName)) << qPrintable(log(logName));
    }

    void TearDown() override {
        if (app && app->state() == QProcess::Running) {
            EXPECT_EQ(terminate(*app), 0) << qPrintable(log(logName));
        }
    }

    bool pillShows() { return screen.hasViewableDock(app->processId()); }
    long linesWith(const QString& text) const { return log(logName).count(text); }

    const QString logName = QStringLiteral("app.log");
    testing::TopDock dock{display.name()};
    Terminal terminal{display.name(), screen};
    std::unique_ptr<QProcess> app;
};

TEST_F(AppOnADesktop, FullScreenHidesThePillAndLeavingItWithTheSameAppInFrontBringsItBack) {
    // Maximized under the panel: the top of the screen is in view.
    ASSERT_TRUE(waitUntil([&] { return pillShows(); }, patience)) << qPrintable(log(logName));

    // Every time: the issue came back on each try.
    for (int round = 1; round <= 2; ++round) {
        ASSERT_TRUE(terminal.change("add", "fullscreen", "_NET_WM_STATE_FULLSCREEN"));
        EXPECT_TRUE(waitUntil([&] { return !pillShows(); }, patience)) << "round " << round;
        EXPECT_TRUE(
            waitUntil([&] { return linesWith(QStringLiteral("Pill hidden (full-screen app)")) == round; }, patience))
            << qPrintable(log(logName));

        ASSERT_TRUE(terminal.change("remove", "fullscreen", "_NET_WM_STATE_FULLSCREEN"));
        QElapsedTimer sinceLeft;
        sinceLeft.start();
        const bool inTime = waitUntil([&] { return pillShows(); }, backWithin);
        EXPECT_TRUE(inTime || waitUntil([&] { return pillShows(); }, patience))
            << "round " << round << ": the pill never came back\n"
            << qPrintable(log(logName));
        EXPECT_TRUE(inTime) << "round " << round << ": the pill came back after " << sinceLeft.elapsed() << " ms";
    }
    EXPECT_EQ(screen.activeWindow(), terminal.window());
}

// The quit reminder's typing lull counts key presses alone where the display has XInput 2, as Xvfb has.
TEST_F(AppOnADesktop, TheLogSaysKeyPressesAreToldApart) {
    const QString watching = QStringLiteral("Typing is told apart from other input by the key presses");
    const QString notWatching = QStringLiteral("Key presses are not told apart");
    ASSERT_TRUE(waitUntil([&] { return linesWith(watching) + linesWith(notWatching) > 0; }, patience))
        << qPrintable(log(logName));
    EXPECT_EQ(linesWith(watching), 1) << qPrintable(log(logName));
    EXPECT_EQ(linesWith(notWatching), 0) << qPrintable(log(logName));
}

} // namespace
} // namespace tolvenmark
