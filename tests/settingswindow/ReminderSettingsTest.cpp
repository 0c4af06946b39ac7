/*
 * Checks the Reminders tab of the settings window over a real AppSettings that stores through
 * UserDefaults in a temporary file. Each test can therefore read back both the live setting and
 * what reached the file. The fixture gives the tab an index holding one installed app and a file
 * chooser that returns whatever the test last put in chosen. The tests cover the two number
 * steppers, the hour and day pickers, the schedule and display toggles, and the ignored-apps list
 * with its adding, removing, naming and icon fallbacks.
 */
#include "settingswindow/ReminderSettings.h"

#include "fakes/TempDir.h"
#include "fakes/TextPrinter.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/desktop/DesktopEntryIndex.h"
#include "settings/AppSettings.h"
#include "settings/SettingsChoices.h"
#include "settingswindow/FormPieces.h"
#include "settingswindow/IgnoredAppRow.h"
#include "settingswindow/IgnoredApps.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStyle>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

namespace tolvenmark {
namespace {

using testing::TempDir;

// The Reminders tab over settings in a temporary file, with one installed app and a chooser that answers
// what the test sets.
class ReminderSettingsTest : public ::testing::Test {
protected:
    // The index holds only OBS, under its desktop ID. The tab reads installed and chosen through
    // lambdas that capture this, so a test can change either after construction and the next call
    // sees it.
    ReminderSettingsTest() {
        DesktopEntry obs;
        obs.id = "com.obsproject.Studio";
        obs.name = "OBS";
        obs.icon = "com.obsproject.Studio";
        installed = std::make_shared<const DesktopEntries>(std::vector<DesktopEntry>{obs}, 1);
        tab = std::make_unique<ReminderSettings>(
            settings, [this] { return installed; }, [this](QWidget*) { return chosen; });
    }

    // Lets rows that went away be deleted.
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // The app of each row in the tab's order, for comparison with the stored list.
    std::vector<std::string> rowApps() const {
        std::vector<std::string> apps;
        for (const IgnoredAppRow* row : tab->ignoredAppRows()) {
            apps.push_back(row->app());
        }
        return apps;
    }

    // Returns the first row for the app. Throwing when there is none fails the test with the app
    // named, instead of leaving a dangling reference.
    const IgnoredAppRow& row(const std::string& app) const {
        for (const IgnoredAppRow* row : tab->ignoredAppRows()) {
            if (row->app() == app) {
                return *row;
            }
        }
        throw std::runtime_error("no row for " + app);
    }

    // Declaration order matters: dir comes before the defaults file inside it, and defaults before
    // the settings pointing at them. Members are destroyed in reverse, so the tab, made last in
    // the constructor, goes before the settings it holds.
    TempDir dir;
    UserDefaults defaults{dir.file(QStringLiteral("Defaults.json"))};
    AppSettings settings{&defaults};
    std::shared_ptr<const DesktopEntries> installed;
    std::optional<QString> chosen;
    std::unique_ptr<ReminderSettings> tab;
};

TEST_F(ReminderSettingsTest, TheStepperTitlesAgreeWithTheirNumbers) {
    // The title follows the setting whether it changes through AppSettings or the stepper:
    // singular at 1 day, plural at 2 and 3. The swap title shows its untouched default of 4 GB.
    settings.setUptimeDays(1);
    EXPECT_EQ(tab->uptimeTitle().text(), QStringLiteral("Uptime over 1 day"));
    settings.setUptimeDays(2);
    EXPECT_EQ(tab->uptimeTitle().text(), QStringLiteral("Uptime over 2 days"));
    EXPECT_EQ(tab->uptimeStepper().value(), 2);
    EXPECT_EQ(tab->swapTitle().text(), QStringLiteral("Swap over 4 GB"));

    tab->uptimeStepper().stepBy(1); // as the user steps it
    EXPECT_EQ(settings.uptimeDays(), 3);
    EXPECT_EQ(tab->uptimeTitle().text(), QStringLiteral("Uptime over 3 days"));
    // A step goes straight through to the defaults file under UptimeDays.
    EXPECT_EQ(defaults.integerValue("UptimeDays"), 3);
}

TEST_F(ReminderSettingsTest, TheSteppersStopAtTheirEnds) {
    QSpinBox& uptime = tab->uptimeStepper();
    QSpinBox& swap = tab->swapStepper();
    // Uptime runs from 1 to 30 days and swap from 1 to 32 GB. Stepping 100 past either end stops
    // at the bound, which is what gets stored.
    EXPECT_EQ(std::pair(uptime.minimum(), uptime.maximum()), std::pair(1, 30));
    EXPECT_EQ(std::pair(swap.minimum(), swap.maximum()), std::pair(1, 32));
    swap.stepBy(100);
    EXPECT_EQ(settings.swapGigabytes(), 32);
    uptime.stepBy(-100);
    EXPECT_EQ(settings.uptimeDays(), 1);
}

// A number is stored once the user is done with it, never while it is half typed: 16 GB of swap does not pass
// through 1 GB, nor 14 days of uptime through 1 day.
TEST_F(ReminderSettingsTest, AStepperStoresOnlyTheNumberTheUserFinished) {
    // Each row names a stepper and its setting through member pointers, along with the stored key,
    // the text to type and the way of finishing: Return, Enter, leaving the field or an arrow key.
    struct Row {
        const char* name;
        QSpinBox& (ReminderSettings::*stepper)() const;
        int (AppSettings::*value)() const;
        void (AppSettings::*changed)();
        const char* key;
        QString typed;
        std::function<void(QSpinBox&)> finish;
        int stored;
    };
    const auto press = [](Qt::Key key) { return [key](QSpinBox& stepper) { QTest::keyClick(&stepper, key); }; };
    const auto leave = [](QSpinBox& stepper) {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(&stepper, &out);
    };
    // The arrow-key row types nothing, so one step up from the reset value of 7 stores 8.
    const Row rows[] = {
        {"swap, Return", &ReminderSettings::swapStepper, &AppSettings::swapGigabytes,
         &AppSettings::swapGigabytesChanged, "SwapGigabytes", QStringLiteral("16"), press(Qt::Key_Return), 16},
        {"swap, Enter", &ReminderSettings::swapStepper, &AppSettings::swapGigabytes, &AppSettings::swapGigabytesChanged,
         "SwapGigabytes", QStringLiteral("12"), press(Qt::Key_Enter), 12},
        {"uptime, leaving the field", &ReminderSettings::uptimeStepper, &AppSettings::uptimeDays,
         &AppSettings::uptimeDaysChanged, "UptimeDays", QStringLiteral("14"), leave, 14},
        {"uptime, the arrow key", &ReminderSettings::uptimeStepper, &AppSettings::uptimeDays,
         &AppSettings::uptimeDaysChanged, "UptimeDays", QString(), press(Qt::Key_Up), 8},
    };
    for (const Row& row : rows) {
        // Resetting before each row removes the previous row's stored key, so the key can be
        // checked absent until this row finishes.
        settings.resetReminders();
        QSpinBox& stepper = (*tab.*row.stepper)();
        const int before = (settings.*row.value)();
        QSignalSpy changes(&settings, row.changed);
        if (!row.typed.isEmpty()) {
            // Selecting all first makes the typed digits replace the current number instead of
            // adding to it.
            stepper.selectAll();
            QTest::keyClicks(&stepper, row.typed);
            EXPECT_EQ(stepper.text(), row.typed) << row.name;
        }
        // Typed but not finished, the number reaches neither the setting nor the file.
        EXPECT_EQ((settings.*row.value)(), before) << row.name;
        EXPECT_FALSE(defaults.contains(row.key)) << row.name;

        row.finish(stepper);
        EXPECT_EQ((settings.*row.value)(), row.stored) << row.name;
        // A single change signal per finish shows that no partial number was stored on the way.
        EXPECT_EQ(changes.count(), 1) << row.name;
        EXPECT_EQ(defaults.integerValue(row.key), row.stored) << row.name;
    }
}

TEST_F(ReminderSettingsTest, ThePickersOfferHoursAndDays) {
    std::vector<QString> cooldowns;
    for (int i = 0; i < tab->cooldownPicker().count(); ++i) {
        cooldowns.push_back(tab->cooldownPicker().itemText(i));
    }
    // The cooldown is offered in six steps from 1 to 24 hours, with 4 hours chosen by default.
    EXPECT_EQ(cooldowns, (std::vector<QString>{QStringLiteral("1 hour"), QStringLiteral("2 hours"),
                                               QStringLiteral("4 hours"), QStringLiteral("8 hours"),
                                               QStringLiteral("12 hours"), QStringLiteral("24 hours")}));
    // The schedule's first choice is 7 days, and the pressure picker starts at yellow or red.
    EXPECT_EQ(tab->cooldownPicker().currentText(), QStringLiteral("4 hours"));
    EXPECT_EQ(tab->schedulePicker().itemText(0), QStringLiteral("7 days"));
    EXPECT_EQ(tab->pressurePicker().currentText(), QStringLiteral("Yellow or red"));
}

TEST_F(ReminderSettingsTest, HiddenTheSchedulePickerKeepsItsValue) {
    // The schedule picker starts hidden. Turning the schedule off hides the picker and clears
    // remindsOnSchedule but keeps scheduleDays at 14, so turning it back on shows 14 again.
    EXPECT_FALSE(tab->isSchedulePickerShown());
    tab->scheduleToggle().click();
    EXPECT_TRUE(tab->isSchedulePickerShown());
    Q_EMIT tab->schedulePicker().activated(2); // 14 days
    EXPECT_EQ(settings.scheduleDays(), 14);

    tab->scheduleToggle().click();
    EXPECT_FALSE(settings.remindsOnSchedule());
    EXPECT_FALSE(tab->isSchedulePickerShown());
    EXPECT_EQ(settings.scheduleDays(), 14);
    tab->scheduleToggle().click();
    EXPECT_TRUE(tab->isSchedulePickerShown());
    EXPECT_EQ(tab->schedulePicker().currentText(), QStringLiteral("14 days"));
}

TEST_F(ReminderSettingsTest, TheIgnoredAppsGreyOutWhileTheDisplayDoesNotCount) {
    // Turning the display toggle off disables the whole ignored-apps section and its add button,
    // but leaves the rows and the stored list as they were.
    tab->displayToggle().click();
    EXPECT_FALSE(settings.waitsForDisplayAwake());
    EXPECT_FALSE(tab->ignoredAppsSection().isEnabled());
    EXPECT_FALSE(tab->addAppButton().isEnabled());
    EXPECT_EQ(rowApps(), settings.ignoredApps()); // still listed, still stored
    tab->displayToggle().click();
    EXPECT_TRUE(tab->addAppButton().isEnabled());
}

TEST_F(ReminderSettingsTest, AddingAnAppAppendsANewOneAndNothingElse) {
    const QString editor = dir.write(QStringLiteral("share/applications/org.example.Editor.desktop"),
                                     "[Desktop Entry]\nType=Application\nName=Editor\nExec=editor\n");
    const QString obs = dir.write(QStringLiteral("share/applications/com.obsproject.Studio.desktop"),
                                  "[Desktop Entry]\nType=Application\nName=OBS\nExec=obs\n");
    const QString notAnEntry = dir.write(QStringLiteral("bin/caffeinate"), "#!/bin/sh\n");
    QSignalSpy changes(&settings, &AppSettings::ignoredAppsChanged);
    const auto before = settings.ignoredApps();

    // None of these three picks may change the list. OBS's ID is already in it, a shell script is
    // not a desktop entry, and an empty optional is a cancelled chooser.
    for (const std::optional<QString>& path :
         {std::optional(obs), std::optional(notAnEntry), std::optional<QString>()}) {
        chosen = path;
        tab->addAppButton().click();
    }
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(settings.ignoredApps(), before);

    // The chosen file is a desktop entry not yet listed, so its ID, the file name without
    // .desktop, is appended at the end.
    chosen = editor;
    tab->addAppButton().click();
    auto expected = before;
    expected.push_back("org.example.Editor");
    EXPECT_EQ(settings.ignoredApps(), expected);
    EXPECT_EQ(defaults.stringListValue("IgnoredApps"), expected);
    // Rows are rebuilt with deferred deletion, so the row list is read only after the posted
    // deletes have run.
    settle();
    EXPECT_EQ(rowApps(), expected);
    // The new app is not in the index, so its label falls back to the raw ID.
    EXPECT_EQ(row("org.example.Editor").nameLabel().text(), QStringLiteral("org.example.Editor")); // not indexed
}

TEST_F(ReminderSettingsTest, RemovingTakesEveryEqualEntryAtOnce) {
    // The list holds caffeinate twice, and the first row is one of them.
    settings.setIgnoredApps({"caffeinate", "com.if.Amphetamine", "caffeinate", "systemd-inhibit"});
    settle();
    QTest::mouseClick(&tab->ignoredAppRows().front()->removeButton(), Qt::LeftButton);
    // Removing that row takes both caffeinate entries and keeps the rest in order, and the file
    // gets the same list.
    EXPECT_EQ(settings.ignoredApps(), (std::vector<std::string>{"com.if.Amphetamine", "systemd-inhibit"}));
    EXPECT_EQ(defaults.stringListValue("IgnoredApps"), settings.ignoredApps());
    settle();
    EXPECT_EQ(rowApps(), settings.ignoredApps());
}

TEST_F(ReminderSettingsTest, EachEntryShowsTheBestNameItHas) {
    struct Row {
        std::string app;
        const char* name;
        const char* removeName;
    };
    // An installed app shows the index's name, OBS, while its remove button's accessible name uses
    // OBS Studio. An entry with no desktop file shows as stored.
    const Row rows[] = {
        {"com.obsproject.Studio", "OBS", "Remove OBS Studio"}, // installed: its own name
        {"caffeinate", "caffeinate", "Remove caffeinate"},     // a process name
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.app);
        EXPECT_EQ(row(r.app).nameLabel().text(), QString::fromUtf8(r.name));
        EXPECT_EQ(row(r.app).removeButton().accessibleName(), QString::fromUtf8(r.removeName));
        EXPECT_EQ(row(r.app).removeButton().toolTip(), QStringLiteral("Remove"));
    }
    // ignoredAppLook gives an icon only for an indexed app. Without any index, OBS's desktop ID
    // still gets a readable name.
    EXPECT_EQ(ignoredAppLook("com.obsproject.Studio", installed.get()).icon, QStringLiteral("com.obsproject.Studio"));
    EXPECT_EQ(ignoredAppLook("caffeinate", installed.get()).icon, std::nullopt);
    EXPECT_EQ(ignoredAppLook("com.obsproject.Studio", nullptr).name, QStringLiteral("OBS Studio")); // not installed
}

// The default list names apps that run on Linux, by their desktop IDs or commands, and no two rows read alike.
TEST(IgnoredApps, TheDefaultsEachShowUnderANameOfTheirOwn) {
    // Looks up each default entry with no index, in the list's order.
    std::vector<QString> names;
    for (const std::string_view app : defaultIgnoredApps) {
        names.push_back(ignoredAppLook(std::string(app), nullptr).name);
    }
    EXPECT_EQ(names, (std::vector<QString>{QStringLiteral("caffeinate"), QStringLiteral("systemd-inhibit"),
                                           QStringLiteral("OBS Studio")}));
    // An entry of an earlier default list that a user kept reads as it is stored, not as a second OBS Studio.
    EXPECT_EQ(ignoredAppLook("com.obsproject.obs-studio", nullptr).name, QStringLiteral("com.obsproject.obs-studio"));
}

TEST_F(ReminderSettingsTest, AnIconFallsBackToTheExecutablesThenTheStyles) {
    // Every icon here is a single-colour 4 × 4 pixmap, and key reads its pixel at (1, 1), so the
    // colour shows which source was chosen.
    const auto iconOf = [](QColor color) {
        QPixmap pixmap(4, 4);
        pixmap.fill(color);
        return QIcon(pixmap);
    };
    const QIcon own = iconOf(Qt::red);
    const QIcon executable = iconOf(Qt::blue);
    // Creates the file and then overwrites it with a green PNG, so the path names a real image.
    const QString file = dir.write(QStringLiteral("icons/app.png"), {});
    iconOf(Qt::green).pixmap(4, 4).save(file);
    const auto theme = [&](bool hasOwn, bool hasExecutable) {
        return [=](const QString& name) {
            if (name == QLatin1String("obs") && hasOwn) {
                return own;
            }
            if (name == QLatin1String("application-x-executable") && hasExecutable) {
                return executable;
            }
            return QIcon();
        };
    };
    const QStyle& style = *QApplication::style();
    const auto key = [](const QIcon& icon) { return icon.pixmap(4, 4).toImage().pixel(1, 1); };

    // A name the theme knows gives its own icon, and a path to an existing image gives that image.
    // Otherwise, for an unknown name, a missing file or no icon at all, the theme's executable
    // icon is used. Failing that, the style supplies a non-null icon.
    EXPECT_EQ(key(ignoredAppIcon(QStringLiteral("obs"), theme(true, true), style)), key(own));
    EXPECT_EQ(key(ignoredAppIcon(QStringLiteral("obs"), theme(false, true), style)), key(executable));
    EXPECT_EQ(key(ignoredAppIcon(std::nullopt, theme(true, true), style)), key(executable));
    EXPECT_EQ(key(ignoredAppIcon(file, theme(false, true), style)), QColor(Qt::green).rgb());
    EXPECT_EQ(key(ignoredAppIcon(dir.file(QStringLiteral("icons/gone.png")), theme(false, true), style)),
              key(executable));
    EXPECT_FALSE(ignoredAppIcon(std::nullopt, theme(false, false), style).isNull()); // the style's
}

} // namespace
} // namespace tolvenmark
