// The real executable on a desktop of the test's own: Xvfb with openbox, a private session bus, no system bus,
// and empty XDG folders. It is started, looked at from outside (the X server, the bus, its files and its log),
// started a second time, and ended as the session ends it.
#include "AppEndToEnd.h"
#include "fakes/StartupInfoListener.h"
#include "fakes/XfcePanel.h"

namespace tolvenmark {
namespace {

using e2e::AppEndToEndTest;
using e2e::AppWindow;
using e2e::patience;
using e2e::settingsTitle;
using e2e::welcomeTitle;
using testing::waitUntil;

TEST_F(AppEndToEndTest, RunsShowsItselfAnswersHandsOverAndQuitsOnTheSessionsSignal) {
    const QString firstLog = QStringLiteral("first.log");
    auto app = start(firstLog);
    ASSERT_TRUE(app->waitForStarted());
    const qint64 pid = app->processId();
    ASSERT_TRUE(launched(*app, firstLog)) << qPrintable(log(firstLog));

    // The status file is written and parses.
    ASSERT_TRUE(
        waitUntil([&] { return readJson(QStringLiteral("data/Tolvenmark/Status.json")).has_value(); }, patience))
        << qPrintable(log(firstLog));
    EXPECT_TRUE(readJson(QStringLiteral("data/Tolvenmark/Status.json"))->contains("level"));

    // The pill is on screen as a dock, and the welcome window is open on the first start.
    EXPECT_TRUE(waitUntil([&] { return screen.hasViewableDock(pid); }, patience)) << qPrintable(log(firstLog));
    std::optional<AppWindow> welcome;
    EXPECT_TRUE(waitUntil([&] { return (welcome = screen.viewable(pid, welcomeTitle)).has_value(); }, patience));

    const QImage firstStart = shoot("app-first-start");
    if (qEnvironmentVariableIsSet("TOLVENMARK_SCREENSHOTS")) {
        screen.movePointer(640, 8); // resting on the pill opens it on the readings
        shoot("app-hover", firstStart);
        screen.movePointer(640, 790);
    }

    // The health action answers over the bus.
    EXPECT_EQ(askHealth(), QStringLiteral("allGood"));

    // A second start hands over to this one: its settings window comes, the second exits 0, this one runs on.
    const QString secondLog = QStringLiteral("second.log");
    auto second = start(secondLog);
    ASSERT_TRUE(second->waitForFinished(static_cast<int>(std::chrono::milliseconds(patience).count())));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0) << qPrintable(log(secondLog));
    EXPECT_TRUE(log(secondLog).contains(QStringLiteral("Tolvenmark is already running; opened its settings window.")))
        << qPrintable(log(secondLog));
    EXPECT_TRUE(waitUntil([&] { return screen.viewable(pid, settingsTitle).has_value(); }, patience))
        << qPrintable(titles(pid));
    EXPECT_EQ(app->state(), QProcess::Running);

    // Closing the welcome window records it; closing windows never ends the app.
    ASSERT_TRUE(welcome.has_value());
    EXPECT_FALSE(welcomeShown().value_or(false));
    screen.askToClose(welcome->id);
    EXPECT_TRUE(waitUntil([&] { return welcomeShown() == true; }, patience)) << qPrintable(log(firstLog));
    EXPECT_EQ(app->state(), QProcess::Running);

    // The session's SIGTERM ends it with status 0, after its last reading.
    EXPECT_EQ(terminate(*app), 0) << qPrintable(log(firstLog));
    const QString said = log(firstLog);
    const auto signalled = said.indexOf(QStringLiteral("Quitting on signal 15"));
    ASSERT_GE(signalled, 0) << qPrintable(said);
    EXPECT_GT(said.indexOf(QStringLiteral("Poll (quit)"), signalled), signalled) << qPrintable(said);

    // The next start does not open the welcome window.
    const QString againLog = QStringLiteral("again.log");
    auto again = start(againLog);
    ASSERT_TRUE(again->waitForStarted());
    ASSERT_TRUE(launched(*again, againLog)) << qPrintable(log(againLog));
    // Answering on the bus means the launch's turn of the event loop is over.
    EXPECT_EQ(askHealth(), QStringLiteral("allGood"));
    EXPECT_FALSE(log(againLog).contains(QStringLiteral("Welcome shown"))) << qPrintable(log(againLog));
    EXPECT_FALSE(screen.viewable(again->processId(), welcomeTitle).has_value());
    EXPECT_EQ(terminate(*again), 0) << qPrintable(log(againLog));
}

TEST_F(AppEndToEndTest, TheSettingsWindowOpensCentredAndComesBackInFrontFromMinimised) {
    home.write(QStringLiteral("config/Tolvenmark/Defaults.json"), QByteArrayLiteral("{\"WelcomeShown\": true}"));
    const QString firstLog = QStringLiteral("first.log");
    auto app = start(firstLog);
    ASSERT_TRUE(app->waitForStarted());
    const qint64 pid = app->processId();
    ASSERT_TRUE(launched(*app, firstLog)) << qPrintable(log(firstLog));
    EXPECT_EQ(askHealth(), QStringLiteral("allGood")); // the launch is over

    // Opened again: the settings window, in front, centred on the screen with the pointer.
    screen.movePointer(300, 600);
    ASSERT_TRUE(reopen(QStringLiteral("second.log"))) << qPrintable(log(QStringLiteral("second.log")));
    std::optional<AppWindow> settings;
    ASSERT_TRUE(waitUntil([&] { return (settings = screen.viewable(pid, settingsTitle)).has_value(); }, patience))
        << qPrintable(titles(pid));
    EXPECT_TRUE(waitUntil([&] { return screen.activeWindow() == settings->id; }, patience));
    const QPoint offCentre = screen.frameOf(settings->id).center() - screen.workArea().center();
    EXPECT_LE(offCentre.manhattanLength(), 24) << offCentre.x() << ", " << offCentre.y();
    shoot("app-settings");

    // Minimised, then opened again, with and without a launcher's startup id: back, in front and active.
    const std::optional<std::uint32_t> now = screen.serverTime();
    ASSERT_TRUE(now.has_value());
    const QString startupId = QStringLiteral("launcher-%1-1_TIME%2").arg(pid).arg(*now);
    for (const QString& id : {startupId, QString()}) {
        screen.minimise(settings->id);
        ASSERT_TRUE(waitUntil([&] { return !screen.viewable(pid, settingsTitle).has_value(); }, patience))
            << qPrintable(titles(pid));
        const QString reopenLog = id.isEmpty() ? QStringLiteral("plain.log") : QStringLiteral("launcher.log");
        ASSERT_TRUE(reopen(reopenLog, id)) << qPrintable(log(reopenLog));
        EXPECT_TRUE(waitUntil([&] { return screen.viewable(pid, settingsTitle).has_value(); }, patience))
            << qPrintable(id) << ": " << qPrintable(titles(pid));
        EXPECT_TRUE(waitUntil([&] { return screen.activeWindow() == settings->id; }, patience)) << qPrintable(id);
        // The launch's id tags the window it brought forward.
        EXPECT_EQ(screen.startupIdOf(settings->id), startupId);
    }
    EXPECT_EQ(terminate(*app), 0) << qPrintable(log(firstLog));
}

// Started from a launcher that shows its launches, in the tray of a status-notifier host: no window of the app
// maps, and the launcher still hears that the launch is over.
TEST_F(AppEndToEndTest, InAStatusNotifierTrayTheLaunchersFeedbackEndsThoughNoWindowMaps) {
    home.write(QStringLiteral("config/Tolvenmark/Defaults.json"),
               QByteArrayLiteral("{\"WelcomeShown\": true, \"Appearance\": \"menuBar\"}"));
    testing::XfcePanel panel(display.name(), bus.address());
    ASSERT_TRUE(panel.isRunning()) << "xfce4-panel (scripts/install-deps installs it)";
    testing::StartupInfoListener launcher(display.name());
    ASSERT_TRUE(launcher.isConnected());
    const std::optional<std::uint32_t> now = screen.serverTime();
    ASSERT_TRUE(now.has_value());
    const QString startupId = QStringLiteral("panel-launch-1_TIME%1").arg(*now);

    const QString logName = QStringLiteral("tray.log");
    auto app = start(logName, startupId);
    ASSERT_TRUE(app->waitForStarted());
    ASSERT_TRUE(launched(*app, logName)) << qPrintable(log(logName));
    EXPECT_EQ(askHealth(), QStringLiteral("allGood")); // the launch is over
    const QString said = log(logName);
    EXPECT_TRUE(said.contains(QStringLiteral("Appearance: menuBar")) && !said.contains(QStringLiteral("no tray")))
        << qPrintable(said);
    const std::string removed = "remove: ID=" + startupId.toStdString();
    EXPECT_TRUE(waitUntil(
        [&] {
            const auto& heard = launcher.messages();
            return std::find(heard.begin(), heard.end(), removed) != heard.end();
        },
        patience))
        << qPrintable(said);
    EXPECT_FALSE(screen.hasViewableDock(app->processId()));
    EXPECT_EQ(terminate(*app), 0) << qPrintable(log(logName));
}

// The first start from a launcher: the welcome window it opens is the launch's from its first mapping on.
TEST_F(AppEndToEndTest, TheWelcomeWindowOfALaunchCarriesItsIdAndTheLaunchEndsOnce) {
    testing::StartupInfoListener launcher(display.name());
    ASSERT_TRUE(launcher.isConnected());
    const std::optional<std::uint32_t> now = screen.serverTime();
    ASSERT_TRUE(now.has_value());
    const QString startupId = QStringLiteral("menu-launch-2_TIME%1").arg(*now);

    const QString logName = QStringLiteral("first.log");
    auto app = start(logName, startupId);
    ASSERT_TRUE(app->waitForStarted());
    const qint64 pid = app->processId();
    ASSERT_TRUE(launched(*app, logName)) << qPrintable(log(logName));
    std::optional<AppWindow> welcome;
    ASSERT_TRUE(waitUntil([&] { return (welcome = screen.viewable(pid, welcomeTitle)).has_value(); }, patience))
        << qPrintable(titles(pid));
    EXPECT_EQ(screen.startupIdOf(welcome->id), startupId);
    EXPECT_EQ(askHealth(), QStringLiteral("allGood")); // the launch is over
    const std::vector<std::string> removed{"remove: ID=" + startupId.toStdString()};
    EXPECT_TRUE(waitUntil([&] { return launcher.messages() == removed; }, patience));
    EXPECT_EQ(terminate(*app), 0) << qPrintable(log(logName));
}

} // namespace
} // namespace tolvenmark
