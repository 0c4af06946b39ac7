#include "app/AppHarness.h"
#include "fakes/ChildProcess.h"
#include "fakes/FakeX11Client.h"
#include "fakes/LiveApps.h"
#include "fakes/LogindInhibitors.h"
#include "fakes/PolkitMock.h"
#include "fakes/PrivateBus.h"
#include "fakes/XTestInput.h"
#include "fakes/XvfbDisplay.h"
#include "health/HealthMonitor.h"
#include "notch/LipSpotlight.h"
#include "notch/MenuBarController.h"
#include "notch/NotchWindowController.h"
#include "panel/actions/ActionRowTexts.h"
#include "platform/desktop/XdgAutostart.h"
#include "platform/session/RebootAuthorization.h"
#include "platform/x11/KeyPressWatcher.h"
#include "records/MacStatusReporter.h"
#include "records/PressureDayRecorder.h"
#include "records/RestartHistoryRecorder.h"
#include "reminders/ReminderScheduler.h"
#include "settings/AppSettings.h"
#include "settingswindow/SettingsOpener.h"
#include "support/AppId.h"
#include "welcome/WelcomeView.h"
#include "welcome/WelcomeWindow.h"
#include "welcome/WelcomeWindowController.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QVariantAnimation>
#include <algorithm>
#include <gmock/gmock.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

namespace tolvenmark {
namespace {

class AppDelegateTest : public testing::AppTest {
protected:
    void finishFade(WelcomeWindowController& welcome) {
        QVariantAnimation& fade = welcome.fade();
        ASSERT_EQ(fade.state(), QAbstractAnimation::Running);
        fade.setCurrentTime(fade.duration());
    }
    // Counts the runs of the settings application after the launch.
    long settingsRuns() const { return appLinesStartingWith(QStringLiteral("Settings applied")); }
};

// The launch's order is for what each service finds when it starts: the monitor's first snapshot, the
// scheduler's callbacks, the scheduler's first decision. Read at once, before any later turn of the event loop
// could make up for a service started too early.
TEST_F(AppDelegateTest, EachServiceFindsWhatItNeedsWhenItStarts) {
    // Heavy swap long after the boot: the scheduler's first decision is a reminder.
    machine.bootTime = clock.now() - 4 * 86400;
    machine.swap = SwapUsage{20'000'000'000, 24'000'000'000};
    UserDefaults(defaultsFile()).setBool("WelcomeShown", true);
    AppDelegate& app = make();
    EXPECT_FALSE(app.hasHealthMonitor()); // nothing runs before the launch
    EXPECT_FALSE(app.hasStatus());
    app.applicationDidFinishLaunching();
    EXPECT_EQ(log.texts(QStringLiteral("tolvenmark.app"), QtInfoMsg).front(), QStringLiteral("Tolvenmark launched"));

    const auto& snapshot = app.healthMonitor().snapshot();
    ASSERT_TRUE(snapshot.has_value());
    EXPECT_EQ(snapshot->swapUsed, 20'000'000'000U);
    // Both recorders took their first reading as they started, from the monitor's first snapshot.
    ASSERT_TRUE(app.history().history().latest.has_value());
    EXPECT_EQ(app.history().history().latest->reading.at, snapshot->sampledAt);
    EXPECT_EQ(app.history().history().latest->reading.swapUsed, snapshot->swapUsed);
    EXPECT_TRUE(app.pressureDay().day().latest.has_value());
    // The scheduler decided on that snapshot, and its reminder reached the surface that shows.
    ASSERT_TRUE(app.reminders().decision().has_value());
    ASSERT_NE(app.reminders().decision()->reason(), nullptr);
    EXPECT_TRUE(std::holds_alternative<ReminderReason::HeavySwap>(app.reminders().decision()->reason()->value));
    EXPECT_EQ(app.activeSurface(), ActiveSurface::notch);
    EXPECT_TRUE(app.notchWindow().reminder().current() || app.notchWindow().reminder().held());
    // The status file holds that reading and that decision.
    QFile status(dataFolder() + QStringLiteral("/Status.json"));
    ASSERT_TRUE(status.open(QIODevice::ReadOnly));
    const auto written = nlohmann::json::parse(status.readAll().toStdString());
    EXPECT_EQ(written.at("verdict"), "restart");
    EXPECT_EQ(written.at("swapUsedBytes"), 20'000'000'000U);
    EXPECT_EQ(written.at("uptimeSeconds"), 4 * 86400);
}

TEST_F(AppDelegateTest, TheWelcomeWindowOpensOnlyUntilItWasClosedOnce) {
    struct Row {
        const char* name;
        std::optional<bool> stored;
        bool opens;
    };
    const Row rows[] = {
        {"never shown", std::nullopt, true}, {"stored false", false, true}, {"closed once", true, false}};
    for (const Row& row : rows) {
        UserDefaults defaults(defaultsFile());
        defaults.remove("WelcomeShown");
        if (row.stored) {
            defaults.setBool("WelcomeShown", *row.stored);
        }
        ASSERT_TRUE(defaults.flush());
        AppDelegate& app = launch();
        EXPECT_EQ(app.welcome().window() != nullptr, row.opens) << row.name;
        EXPECT_EQ(app.spotlight().isOn(), row.opens) << row.name;
        delegate.reset();
    }
}

TEST_F(AppDelegateTest, ClosingTheWelcomeWindowRecordsItAndTurnsTheSpotlightOff) {
    AppDelegate& app = launch();
    ASSERT_NE(app.welcome().window(), nullptr);
    finishFade(app.welcome());
    app.welcome().window()->close();
    finishFade(app.welcome());
    EXPECT_EQ(app.welcome().window(), nullptr);
    EXPECT_FALSE(app.spotlight().isOn());
    EXPECT_EQ(storedDefaults().boolValue("WelcomeShown"), true);
}

// A copy run from a folder whose path holds "%", with the autostart entry the app makes for itself: the first
// start's welcome window leaves "Open at login" off and says why, and closing it writes no entry.
TEST_F(AppDelegateTest, AFirstStartTheDesktopCannotOpenAtLoginOffersNoLoginItem) {
    const QString executable = dir.write(QStringLiteral("bin/100%/tolvenmark"), "#!/bin/sh\n");
    QFile::setPermissions(executable, QFile::permissions(executable) | QFile::ExeOwner);
    const QString config = dir.makeFolder(QStringLiteral("xdg-config"));
    AppPlatform p = platform();
    p.loginItem = LaunchAtLogin::Service::xdgAutostart(XdgAutostart(
        appId, "Tolvenmark", appComment, {config.toStdString(), {}}, [path = executable.toStdString()] { return path; },
        [](const QUrl&) { return true; }));
    delegate = std::make_unique<AppDelegate>(std::move(p));
    delegate->applicationDidFinishLaunching();
    AppDelegate& app = *delegate;

    ASSERT_NE(app.welcome().view(), nullptr);
    const WelcomeView& view = *app.welcome().view();
    EXPECT_FALSE(view.loginBox().isChecked());
    EXPECT_FALSE(view.loginBox().isEnabled());
    EXPECT_TRUE(view.loginNote().isVisible());
    EXPECT_EQ(view.loginNote().text(), QStringLiteral("The desktop can’t start a program whose path holds “%”: move "
                                                      "Tolvenmark to another folder to open it at login."));
    finishFade(app.welcome());
    app.welcome().window()->close();
    finishFade(app.welcome());
    EXPECT_EQ(app.welcome().window(), nullptr);
    EXPECT_FALSE(dir.exists(QStringLiteral("xdg-config/autostart/") + QLatin1String(appId) + ".desktop"));
    EXPECT_EQ(log.count(QStringLiteral("tolvenmark.launchatlogin"), QStringLiteral("Couldn't")), 0);
}

TEST_F(AppDelegateTest, SettingsChangesReachTheServicesOnceABurstIsOver) {
    AppDelegate& app = launch();
    const long atLaunch = settingsRuns();
    EXPECT_EQ(atLaunch, 1);
    EXPECT_EQ(app.appliedAppearance(), AppearanceMode::automatic);

    app.settings().setCheckInterval(900);
    EXPECT_EQ(app.healthMonitor().interval(), 300); // not before the next turn of the main loop
    settle();
    EXPECT_EQ(app.healthMonitor().interval(), 900);
    EXPECT_EQ(settingsRuns(), atLaunch + 1);

    // A reset changes several settings at once: one run.
    app.settings().setUptimeDays(3);
    app.settings().setSwapGigabytes(12);
    settle();
    const long beforeReset = settingsRuns();
    app.settings().resetGeneral();
    app.settings().resetReminders();
    settle();
    EXPECT_EQ(settingsRuns(), beforeReset + 1);
    EXPECT_EQ(app.healthMonitor().interval(), app.settings().checkInterval());
    EXPECT_EQ(app.reminders().engine().rules, app.settings().reminderRules());

    // The reminder style is read where it is used.
    app.settings().setReminderStyle(ReminderStyle::panel);
    settle();
    EXPECT_EQ(settingsRuns(), beforeReset + 1);
}

TEST_F(AppDelegateTest, ARestartNotSentLeavesTheHistorysChoiceAsItWas) {
    AppDelegate& app = launch();
    app.history().noteRestartChosen(QStringLiteral("an earlier choice"));
    const auto before = app.history().history().choice;
    ASSERT_TRUE(before.has_value());

    sendStatus = -1; // no reboot service
    auto notSent = app.restarter().restart(true);
    ASSERT_TRUE(testing::waitUntil([&] { return notSent.isFinished(); }));
    EXPECT_FALSE(notSent.result());
    EXPECT_EQ(app.history().history().choice, before);
    EXPECT_EQ(decodeRestartHistory(json::Json::parse(storedHistory()->toStdString())).choice, before);
    {
        // The new choice was on disk before the request went out.
        const std::lock_guard lock(sendMutex);
        ASSERT_TRUE(historyAtSend.has_value());
        const auto atSend = decodeRestartHistory(json::Json::parse(historyAtSend->toStdString())).choice;
        ASSERT_TRUE(atSend.has_value());
        EXPECT_NE(atSend, before);
    }

    sendStatus = 0;
    auto sent = app.restarter().restart(true);
    ASSERT_TRUE(testing::waitUntil([&] { return sent.isFinished(); }));
    EXPECT_TRUE(sent.result());
    ASSERT_TRUE(app.history().history().choice.has_value());
    EXPECT_NE(app.history().history().choice, before);
    EXPECT_EQ(app.history().history().choice->bootID, "boot-b");
}

struct HeldRestartCase {
    const char* name;
    const char* canReboot;
    bool otherUserLoggedIn;
    const char* listInhibitors; // Python for logind's ListInhibitors; null: the lock is listed
    QStringList allowed;
    const char* sentence;
    QStringList prompted = {}; // actions that need a password, whose prompt ends as `ending`
    testing::PromptEnding ending = testing::PromptEnding::dismissed;
    bool answersWithoutPrompt = true; // polkit answers a check that allows no prompt
};

void PrintTo(const HeldRestartCase& row, std::ostream* out) {
    *out << row.name;
}

class AppHeldRestartTest : public AppDelegateTest, public ::testing::WithParamInterface<HeldRestartCase> {};

// The app's own restart while a package update holds restarts off: nothing is sent, and the panel's sentence
// names the holder only when overriding it is what was refused, and says so when the list of locks never came.
// A refusal after a password prompt is final only when polkit, asked again without one, says no prompt follows.
TEST_P(AppHeldRestartTest, SaysWhatKeptTheRestartFromGoingOut) {
    const auto& row = GetParam();
    testing::PrivateBus privateBus;
    ASSERT_TRUE(privateBus.isRunning()) << qPrintable(privateBus.error());
    testing::DBusMock* logind =
        privateBus.startLogind(QStringLiteral(R"({"CanReboot": "%1"})").arg(QLatin1String(row.canReboot)));
    ASSERT_NE(logind, nullptr) << qPrintable(privateBus.error());
    testing::DBusMock* polkit = testing::startPolkit(privateBus, row.allowed);
    ASSERT_NE(polkit, nullptr) << qPrintable(privateBus.error());
    ASSERT_TRUE(testing::setPromptEnding(*polkit, row.ending, row.prompted));
    if (!row.answersWithoutPrompt) {
        ASSERT_TRUE(testing::hangChecksWithoutPrompt(*polkit, {QString::fromLatin1(rebootMultipleSessionsAction)}));
    }
    if (row.otherUserLoggedIn) {
        ASSERT_EQ(logind
                      ->control(QStringLiteral("AddSession"),
                                {QStringLiteral("c2"), QStringLiteral("seat0"),
                                 QVariant::fromValue(uint(::getuid() + 1)), QStringLiteral("someone"), true})
                      .type(),
                  QDBusMessage::ReplyMessage);
    }
    const auto held = testing::takeInhibitor(*logind, testing::updatesLock);
    ASSERT_TRUE(held.isValid());
    if (row.listInhibitors != nullptr) {
        ASSERT_TRUE(logind->addMethod(QStringLiteral("org.freedesktop.login1.Manager"),
                                      QStringLiteral("ListInhibitors"), {}, QStringLiteral("a(ssssuu)"),
                                      QString::fromLatin1(row.listInhibitors)));
    }
    bus = privateBus.connection();
    AppPlatform shipped = platform();
    shipped.sendRestart = {};
    delegate = std::make_unique<AppDelegate>(std::move(shipped));
    delegate->applicationDidFinishLaunching();

    auto sent = delegate->restarter().restart(true);
    ASSERT_TRUE(testing::waitUntil([&] { return sent.isFinished(); }, std::chrono::seconds(20)));
    EXPECT_FALSE(sent.result());
    const auto problem = delegate->restarter().problem();
    ASSERT_TRUE(problem.has_value());
    EXPECT_EQ(restartProblemText(*problem, QStringLiteral("Debian GNU/Linux"), QLocale::c()),
              QString::fromUtf8(row.sentence));
    EXPECT_EQ(logind->callCount(QStringLiteral("Reboot")), 0);
    delegate.reset(); // before its bus goes
}

const QStringList byDefault{QString::fromLatin1(rebootAction), QString::fromLatin1(rebootMultipleSessionsAction)};

INSTANTIATE_TEST_SUITE_P(
    Cases, AppHeldRestartTest,
    ::testing::Values(
        // polkit, as by default, lets this user reboot but not past the hold.
        HeldRestartCase{"heldOff", "challenge", false, nullptr, byDefault,
                        "Software Updates is holding restarts off: Package updates are being installed. Nothing was "
                        "closed. Choose Restart… again once it’s done."},
        // logind's "no" is for the other user's session, which outlasts the hold, and no password changes it.
        HeldRestartCase{"otherUsersSession",
                        "no",
                        true,
                        nullptr,
                        {QString::fromLatin1(rebootIgnoreInhibitAction)},
                        "This account isn’t allowed to restart the computer. An administrator can restart it, or "
                        "allow this account to."},
        // A password would have let it past the other user's session, but the user dismissed the prompt.
        HeldRestartCase{"passwordPromptDismissed",
                        "challenge",
                        true,
                        nullptr,
                        {},
                        "The restart wasn’t allowed. Choose Restart… again and enter your password when asked, or "
                        "choose Restart from your desktop’s system menu.",
                        {QString::fromLatin1(rebootMultipleSessionsAction)}},
        // The same, in an agent that does not tell polkit the prompt was dismissed.
        HeldRestartCase{"passwordPromptCancelledUnreported",
                        "challenge",
                        true,
                        nullptr,
                        {},
                        "The restart wasn’t allowed. Choose Restart… again and enter your password when asked, or "
                        "choose Restart from your desktop’s system menu.",
                        {QString::fromLatin1(rebootMultipleSessionsAction)},
                        testing::PromptEnding::cancelled},
        // polkit refuses the reboot beside the other user's session after its prompt, and again without one.
        HeldRestartCase{"refusedAfterThePrompt",
                        "challenge",
                        true,
                        nullptr,
                        {},
                        "This account isn’t allowed to restart the computer. An administrator can restart it, or "
                        "allow this account to."},
        // The same, but polkit does not answer the second check within the bound: the refusal is not taken as final.
        HeldRestartCase{"secondCheckUnanswered",
                        "challenge",
                        true,
                        nullptr,
                        {},
                        "The restart wasn’t allowed. Choose Restart… again and enter your password when asked, or "
                        "choose Restart from your desktop’s system menu.",
                        {},
                        testing::PromptEnding::dismissed,
                        false},
        HeldRestartCase{"locksNotListed", "challenge", false,
                        "raise dbus.exceptions.DBusException('no', name='org.freedesktop.DBus.Error.Failed')",
                        byDefault,
                        "Tolvenmark couldn’t tell whether a program is holding restarts off, so nothing was closed. "
                        "Choose Restart… again in a moment."}),
    [](const auto& info) { return std::string(info.param.name); });

// The restart notes its choice right before it goes out; the scheduler's word that follows notes nothing more.
TEST_F(AppDelegateTest, OneRestartNotesItsChoiceOnce) {
    AppDelegate& app = launch();
    int notes = 0;
    QObject::connect(&app.history(), &RestartHistoryRecorder::historyChanged, [&notes] { ++notes; });
    app.notchWindow().actions().restart(true);
    ASSERT_TRUE(testing::waitUntil([&] { return app.history().history().choice.has_value(); }));
    ASSERT_TRUE(testing::waitUntil([&] { return !app.restarter().isRestarting(); }));
    settle();
    EXPECT_EQ(notes, 1);
    // A choice made later is noted again.
    app.notchWindow().actions().openSoftwareUpdate();
    EXPECT_EQ(notes, 2);
}

TEST_F(AppDelegateTest, TheReasonOfAChosenRestartIsTheRemindersElseTheReadingsHeadline) {
    machine.swap = {20'000'000'000, 24'000'000'000}; // heavy swap: the reading has a reason of its own
    AppDelegate& app = launch();
    const auto& snapshot = app.healthMonitor().snapshot();
    ASSERT_TRUE(snapshot.has_value());
    const auto reading = snapshot->reason(app.healthMonitor().thresholds());
    ASSERT_TRUE(reading.has_value());
    EXPECT_EQ(app.restartReason(std::nullopt), reading->headline());

    const ReminderReason uptime{ReminderReason::HeavySwap{5'000'000'000, 30 * 86400.0}};
    EXPECT_EQ(app.restartReason(uptime), uptime.historyReason());
    EXPECT_NE(uptime.historyReason(), reading->headline());
}

TEST_F(AppDelegateTest, QuittingTakesALastReadingOnlyOnceTheRecorderRuns) {
    make().applicationWillTerminate();
    EXPECT_FALSE(delegate->hasHistory()); // quitting before the launch builds nothing

    AppDelegate& app = launch();
    clock.advance(30);
    app.applicationWillTerminate();
    EXPECT_EQ(app.history().history().latest->reading.at, clock.now());
    EXPECT_EQ(log.count(QStringLiteral("tolvenmark.health"), QStringLiteral("Poll (quit)")), 1);
    const auto stored = decodeRestartHistory(json::Json::parse(storedHistory()->toStdString()));
    EXPECT_EQ(stored.latest->reading.at, clock.now());
}

// Both surfaces read the checklist over the application's own X display and desktop entries.
TEST_F(AppDelegateTest, TheSurfacesReadTheChecklistOnTheAppsDisplayWithItsDesktopEntries) {
    testing::XvfbDisplay xvfb;
    ASSERT_TRUE(xvfb.isRunning()) << "Xvfb is not available";
    testing::FakeWindowManager wm(xvfb.name());
    const std::string sleep = testing::ChildProcess::programPath("sleep");
    testing::ChildProcess sleeper(sleep, {"1000"});
    ASSERT_TRUE(sleeper.waitForExec());
    testing::FakeX11Client sketchpad(xvfb.name(), std::nullopt, "Sketchpad");
    ASSERT_TRUE(sketchpad.isRunning());
    const std::vector<std::uint32_t> windows{wm.create({.pid = sleeper.pid()}), sketchpad.window()};
    wm.setClients(windows, windows);

    testing::TempDir installed;
    AppPlatform p = platform();
    p.x11Display = std::optional(xvfb.name());
    p.desktopEntries = testing::liveApps(installed, {{"org.example.Sleeper", "Sleeper", sleep}}).desktop();
    p.notch.system.readChecklist = nullptr;
    p.menuBar.system.readChecklist = nullptr;
    delegate = std::make_unique<AppDelegate>(std::move(p));
    const auto entryReads = [this] {
        return std::ranges::count_if(log.lines(QStringLiteral("tolvenmark.health")), [](const QString& line) {
            return line.endsWith(QStringLiteral("desktop entries"));
        });
    };
    const auto readsBefore = entryReads();
    // A confirmation left open reads again and again: the entries are read once, not on every read.
    for (int round = 0; round < 2; ++round) {
        for (const auto& read :
             {delegate->notchWindow().actions().restartChecklist, delegate->menuBar().actions().restartChecklist}) {
            QFuture<RestartChecklist> checklist = read();
            ASSERT_TRUE(testing::waitUntil([&] { return checklist.isFinished(); }));
            EXPECT_THAT(checklist.result().openApps,
                        ::testing::ElementsAre(QStringLiteral("Sleeper"), QStringLiteral("Sketchpad")));
        }
    }
    EXPECT_LE(entryReads() - readsBefore, 1);
    delegate.reset();
}

// The application's own key watcher, as its services compose it: on the app's display it watches from the
// launch on, and only a key press ends what the typing lull counts, not the pointer.
TEST_F(AppDelegateTest, TheAppsKeyWatcherTellsKeyPressesFromThePointer) {
    testing::XvfbDisplay xvfb;
    ASSERT_TRUE(xvfb.isRunning()) << "Xvfb is not available";
    AppPlatform p = platform();
    p.x11Display = std::optional(xvfb.name());
    delegate = std::make_unique<AppDelegate>(std::move(p));
    delegate->applicationDidFinishLaunching();
    const KeyPressWatcher& keys = delegate->desktop().keyPresses();
    ASSERT_TRUE(testing::waitUntil([&] { return keys.isWatching(); }))
        << qPrintable(log.lines(QStringLiteral("tolvenmark.windows")).back());
    testing::XTestInput hands(xvfb.name());
    ASSERT_TRUE(hands.isConnected());

    // The lull runs on, whatever the pointer does meanwhile.
    ASSERT_TRUE(testing::waitUntil([&] { return keys.secondsSinceKeyPress().value_or(0) >= 1; }));
    hands.movePointer(10, 10);
    hands.movePointer(300, 200);
    hands.scrollDown();
    settle();
    EXPECT_GE(keys.secondsSinceKeyPress().value_or(0), 1);

    hands.pressKey();
    EXPECT_TRUE(testing::waitUntil([&] { return keys.secondsSinceKeyPress().value_or(1) < 1; }));
    EXPECT_EQ(log.count(QStringLiteral("tolvenmark.windows"), QStringLiteral("Key presses are not told apart")), 0);
    delegate.reset();
}

} // namespace
} // namespace tolvenmark
