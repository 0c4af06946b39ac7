// Which surface shows the application, and what reaches it: reminders, the restart payoff, the hello.
#include "app/AppHarness.h"
#include "notch/MenuBarController.h"
#include "notch/NotchPanel.h"
#include "notch/NotchWindowController.h"
#include "records/RecordValues.h"
#include "records/RestartHistoryRecorder.h"
#include "reminders/ReminderScheduler.h"
#include "settings/AppSettings.h"
#include "settingswindow/GeneralSettings.h"
#include "settingswindow/SettingsOpener.h"
#include "settingswindow/SettingsView.h"
#include "welcome/WelcomeModel.h"
#include "welcome/WelcomeWindowController.h"

#include <QLabel>
#include <gmock/gmock.h>

namespace tolvenmark {
namespace {

class AppSurfacesTest : public testing::AppTest {
protected:
    AppSurfacesTest() { UserDefaults(defaultsFile()).setBool("WelcomeShown", true); }

    // Heavy swap long after the boot: the scheduler's first decision is a reminder.
    void troubledMachine() {
        machine.bootTime = clock.now() - 4 * 86400;
        machine.swap = SwapUsage{20'000'000'000, 24'000'000'000};
    }

    AppDelegate& launchWith(AppearanceMode mode) {
        AppDelegate& app = make();
        app.settings().setAppearance(mode);
        app.applicationDidFinishLaunching();
        return app;
    }

    template <class Item> static bool has(NotchReminder<Item>& presenter) {
        return presenter.current().has_value() || presenter.held().has_value();
    }

    // This boot's restart with its after-restart reading: a payoff to offer.
    void restartedThisBoot() const {
        const Boot boot = thisBoot();
        RestartHistory history;
        const RestartReading before{boot.date - 50, 90'000, MemoryPressure::critical, 6'442'450'944, 10'000'000'000};
        const RestartReading after{boot.date + 1000, 1000, MemoryPressure::normal, 0, 30'000'000'000};
        history.records = {RestartRecord{boot, testing::restarted, before, testing::read(after)}};
        history.latest = RestartHistory::Latest{boot, after};
        writeHistory(history);
    }

    long appearanceLines(const QString& line) const {
        long count = 0;
        for (const QString& said : appLines()) {
            count += said == line ? 1 : 0;
        }
        return count;
    }
};

struct SurfaceCase {
    const char* name;
    AppearanceMode mode;
    ActiveSurface active;
    bool forcesPill;
};

class AppearanceAtLaunch : public AppSurfacesTest, public ::testing::WithParamInterface<SurfaceCase> {};

TEST_P(AppearanceAtLaunch, BuildsBothSurfacesStartsOneAndItGetsTheFirstReminder) {
    troubledMachine();
    AppDelegate& app = launchWith(GetParam().mode);

    ASSERT_TRUE(app.hasNotchWindow());
    ASSERT_TRUE(app.hasMenuBar());
    EXPECT_EQ(app.activeSurface(), GetParam().active);
    const bool notch = GetParam().active == ActiveSurface::notch;
    EXPECT_EQ(app.notchWindow().isStarted(), notch);
    EXPECT_EQ(app.menuBar().isShownInTray(), !notch);
    if (notch) {
        EXPECT_EQ(app.notchWindow().forcesPill(), GetParam().forcesPill);
    } else {
        // The notch's panel never showed, not even for a moment.
        EXPECT_FALSE(app.notchWindow().panel().isVisible());
        EXPECT_EQ(log.count(QStringLiteral("tolvenmark.notch"), QStringLiteral("Placed (")), 0);
    }

    // The scheduler's callbacks were in place when it decided at start: its reminder is with the active
    // surface only.
    ASSERT_TRUE(app.reminders().decision().has_value());
    ASSERT_NE(app.reminders().decision()->reason(), nullptr);
    EXPECT_EQ(has(app.notchWindow().reminder()), notch);
    EXPECT_EQ(has(app.menuBar().reminder()), !notch);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, AppearanceAtLaunch,
    ::testing::Values(SurfaceCase{"automatic", AppearanceMode::automatic, ActiveSurface::notch, false},
                      SurfaceCase{"pill", AppearanceMode::pill, ActiveSurface::notch, true},
                      SurfaceCase{"menuBar", AppearanceMode::menuBar, ActiveSurface::menuBar, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AppSurfacesTest, WithoutATrayTheMenuBarModeShowsThePillUntilATrayComes) {
    troubledMachine();
    trayAvailable = false;
    screens.clear(); // no screen to place the pill on yet: the notch holds what it gets
    AppDelegate& app = launchWith(AppearanceMode::menuBar);

    EXPECT_EQ(app.activeSurface(), ActiveSurface::notch);
    EXPECT_TRUE(app.notchWindow().isStarted());
    EXPECT_TRUE(app.notchWindow().forcesPill());
    EXPECT_FALSE(app.menuBar().isShownInTray());
    EXPECT_EQ(appearanceLines(QStringLiteral("Appearance: menuBar (no tray: showing the pill)")), 1);
    ASSERT_TRUE(app.notchWindow().reminder().held().has_value());
    // The settings window says so under the choice.
    app.settingsOpener().open(SettingsTab::general);
    ASSERT_NE(app.settingsOpener().window(), nullptr);
    const QLabel& standIn = app.settingsOpener().window()->general().standInNote();
    EXPECT_TRUE(standIn.isVisible());

    // A tray comes: the menu bar takes over, and the reminder held by the pill does not wait there for a return.
    tray->setAvailable(true);
    EXPECT_FALSE(standIn.isVisible());
    EXPECT_EQ(app.activeSurface(), ActiveSurface::menuBar);
    EXPECT_FALSE(app.notchWindow().isStarted());
    EXPECT_TRUE(app.menuBar().isShownInTray());
    EXPECT_FALSE(app.notchWindow().reminder().held().has_value());
    EXPECT_EQ(appearanceLines(QStringLiteral("Appearance: menuBar")), 1);

    // The tray goes again: back to the pill, which shows nothing withdrawn long ago. Each switch is said once.
    tray->setAvailable(false);
    EXPECT_EQ(app.activeSurface(), ActiveSurface::notch);
    EXPECT_TRUE(app.notchWindow().isStarted());
    EXPECT_FALSE(app.notchWindow().reminder().current().has_value());
    EXPECT_EQ(appearanceLines(QStringLiteral("Appearance: menuBar (no tray: showing the pill)")), 2);
    tray->setAvailable(false);
    EXPECT_EQ(appearanceLines(QStringLiteral("Appearance: menuBar (no tray: showing the pill)")), 2);
    // The setting itself is never rewritten.
    EXPECT_EQ(app.settings().appearance(), AppearanceMode::menuBar);
    EXPECT_EQ(app.appearance(), AppearanceMode::menuBar);
}

TEST_F(AppSurfacesTest, WithoutAnXDisplayThePillModeShowsTheTrayIconAndWithNeitherTheAppRunsOn) {
    pillCanShow = false;
    AppDelegate& app = launchWith(AppearanceMode::pill);
    EXPECT_EQ(app.activeSurface(), ActiveSurface::menuBar);
    EXPECT_TRUE(app.menuBar().isShownInTray());
    EXPECT_FALSE(app.notchWindow().isStarted());
    EXPECT_EQ(appearanceLines(QStringLiteral("Appearance: pill (no X display for the pill: showing the tray icon)")),
              1);

    tray->setAvailable(false);
    EXPECT_EQ(app.activeSurface(), ActiveSurface::none);
    EXPECT_FALSE(app.menuBar().isShownInTray());
    EXPECT_FALSE(app.notchWindow().isStarted());
    const long said = appLinesStartingWith(QStringLiteral("Appearance: pill (neither"));
    EXPECT_EQ(said, 1);
    // A change of the setting with still nothing to show says nothing new; the status file still works.
    app.settings().setAppearance(AppearanceMode::automatic);
    settle();
    EXPECT_EQ(app.activeSurface(), ActiveSurface::none);
    EXPECT_TRUE(dir.exists(QStringLiteral("data/Status.json")));
}

TEST_F(AppSurfacesTest, SwitchingFromThePillToTheMenuBarDropsTheHeldPayoffAndOffersItAgainThere) {
    restartedThisBoot();
    screens.clear(); // the pill holds the payoff
    AppDelegate& app = launchWith(AppearanceMode::pill);
    // Offered once the volume's capacity, read off the main thread, is in.
    ASSERT_TRUE(testing::waitUntil([&] { return app.offeredPayoff().has_value(); }));
    const RestartPayoff offered = *app.offeredPayoff();
    EXPECT_EQ(app.notchWindow().payoff().held(), offered);
    EXPECT_FALSE(has(app.menuBar().payoff()));

    app.settings().setAppearance(AppearanceMode::menuBar);
    settle();
    EXPECT_EQ(app.activeSurface(), ActiveSurface::menuBar);
    EXPECT_FALSE(has(app.notchWindow().payoff()));
    // The menu bar shows it at once, which marks this boot's payoff as shown for good.
    EXPECT_EQ(app.menuBar().payoff().current(), offered);
    EXPECT_FALSE(app.offeredPayoff().has_value());
    EXPECT_EQ(app.history().history().payoffShown, thisBoot().id);
    EXPECT_EQ(appLinesStartingWith(QStringLiteral("Restart payoff offered")), 1);

    // Computing it again offers nothing: this boot's payoff was shown.
    app.offerPayoff();
    EXPECT_EQ(appLinesStartingWith(QStringLiteral("Restart payoff offered")), 1);
    EXPECT_TRUE(storedHistory()->contains("payoffShown"));
}

TEST_F(AppSurfacesTest, TheHelloFollowsTheWelcomeWindowOnTheSurfaceActiveWhenItIsDue) {
    AppDelegate& app = launchWith(AppearanceMode::automatic);
    app.showWelcome(); // from the app menu
    ASSERT_NE(app.welcome().model(), nullptr);
    EXPECT_EQ(app.welcome().model()->place(), WelcomePlace::pill); // no notch on this screen
    app.welcomeClosed();
    // The surface changes before the hello is due: the menu bar greets.
    app.settings().setAppearance(AppearanceMode::menuBar);
    settle();
    EXPECT_FALSE(has(app.menuBar().hello()));
    scheduler.advance(0.2);
    EXPECT_TRUE(has(app.menuBar().hello()));
    EXPECT_FALSE(has(app.notchWindow().hello()));
}

} // namespace
} // namespace tolvenmark
