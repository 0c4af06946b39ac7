/*
 * Drives the settings window through SettingsOpener, which builds a SettingsView on open, drops it
 * on close and builds a fresh one on the next open, and through SettingsView on its own for layout
 * and form checks. Every view reads and writes the harness's AppSettings, login item, updater and
 * shared SettingsNavigation, so a test changes those fakes and checks what the widgets show, or
 * clicks widgets and checks the settings and the defaults file. The navigation outlives each
 * window, which is what lets a reopened window come back on the tab it was left on.
 */
#include "SettingsHarness.h"
#include "fakes/TextPrinter.h"
#include "fakes/WaitUntil.h"
#include "settings/SettingsValues.h"
#include "settingswindow/ChoiceTexts.h"
#include "settingswindow/FormPieces.h"
#include "settingswindow/GeneralSettings.h"
#include "settingswindow/HistorySettings.h"
#include "settingswindow/PictureTiles.h"
#include "settingswindow/ReminderSettings.h"
#include "settingswindow/SettingsOpener.h"
#include "support/ObservableFlag.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QSpontaneKeyEvent>
#include <QTabWidget>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace tolvenmark {
namespace {

using testing::SettingsWindowTest;

// Collects the picker's item texts in display order, so a whole list can be compared in one
// assertion.
std::vector<QString> itemTexts(const QComboBox& picker) {
    std::vector<QString> texts;
    for (int i = 0; i < picker.count(); ++i) {
        texts.push_back(picker.itemText(i));
    }
    return texts;
}

TEST_F(SettingsWindowTest, ReopensOnTheTabItWasLeftOn) {
    SettingsOpener opener(services());
    opener.open();
    ASSERT_NE(opener.window(), nullptr);
    EXPECT_EQ(opener.window()->shownTab(), SettingsTab::general);
    // The tab index matches the SettingsTab value, as the size test below also relies on through
    // static_cast<int>.
    opener.window()->tabs().setCurrentIndex(2); // the user clicks History
    EXPECT_EQ(navigation.tab(), SettingsTab::history);
    opener.window()->close();

    // The window was closed, so this open builds a new one, and it can only learn the History tab
    // from the shared navigation.
    opener.open();
    EXPECT_TRUE(opener.window()->isVisible());
    EXPECT_EQ(opener.window()->shownTab(), SettingsTab::history);
    EXPECT_EQ(opener.window()->windowTitle(), QStringLiteral("History"));
}

TEST_F(SettingsWindowTest, TheWindowExistsOnlyWhileOpenAndIsBuiltAnewEachTime) {
    SettingsOpener opener(services());
    opener.open();
    // A QPointer clears itself when the window is deleted, which shows the closed window is really
    // destroyed and not just hidden.
    const QPointer<SettingsView> first = opener.window();
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first->general().eveningPicker().itemText(0), QStringLiteral("17:00"));
    first->close();
    EXPECT_EQ(opener.window(), nullptr);
    // Deletion may come later through the event loop, so the test waits for the pointer to clear.
    EXPECT_TRUE(testing::waitUntil([&] { return first.isNull(); }));

    // Opened again, it shows what holds now, such as the time style of a locale changed meanwhile.
    const QLocale before;
    // The locale is changed only around open() and restored at once, so the 12-hour text can only
    // come from a window that reads the locale while it is built.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    opener.open();
    QLocale::setDefault(before);
    ASSERT_NE(opener.window(), nullptr);
    EXPECT_TRUE(opener.window()->isVisible());
    // U+202F is the narrow no-break space that the en_US time format puts before AM and PM.
    EXPECT_EQ(opener.window()->general().eveningPicker().itemText(0), QStringLiteral("5:00\u202FPM"));
}

TEST_F(SettingsWindowTest, TheWindowOpensCentredOnTheScreenWithThePointer) {
    const QScreen& screen = *QGuiApplication::primaryScreen();
    // Placing the pointer just inside the primary screen's top-left corner makes the primary
    // screen the one the window must centre on.
    QCursor::setPos(screen.geometry().topLeft() + QPoint(40, 30));
    navigation.setTab(SettingsTab::history); // smaller than the screen
    SettingsOpener opener(services());
    opener.open();
    ASSERT_NE(opener.window(), nullptr);
    const QPoint offCentre = opener.window()->frameGeometry().center() - screen.availableGeometry().center();
    // A tolerance of 4 in Manhattan length allows for the frame's margins pushing the centre off
    // by a pixel or two.
    EXPECT_LE(offCentre.manhattanLength(), 4) << offCentre.x() << ", " << offCentre.y(); // the frame's margins
}

// The keys the app menu shows work while the window has the focus; Escape and Ctrl+W close it.
TEST_F(SettingsWindowTest, TheMenusKeysWorkInTheWindowAndEscapeOrCtrlWClosesIt) {
    int quits = 0;
    SettingsServices withQuit = services();
    withQuit.quit = [&quits] { ++quits; };
    SettingsOpener opener(withQuit);
    // Each row gives a key sequence and what it must do: close the window, call quit, or emit
    // settingsRequested.
    struct Row {
        const char* name;
        QKeySequence keys;
        bool closes;
        int quits;
        int settingsRequests;
    };
    const Row rows[] = {
        {"Ctrl+Q", QKeySequence(QStringLiteral("Ctrl+Q")), false, 1, 0},
        {"Ctrl+,", QKeySequence(QStringLiteral("Ctrl+,")), false, 0, 1},
        {"Escape", QKeySequence(Qt::Key_Escape), true, 0, 0},
        {"Ctrl+W", QKeySequence(QStringLiteral("Ctrl+W")), true, 0, 0},
    };
    for (const Row& row : rows) {
        // The counter is reset for each row because the lambda in withQuit keeps counting into the
        // same variable.
        quits = 0;
        opener.open(SettingsTab::reminders);
        SettingsView* window = opener.window();
        ASSERT_NE(window, nullptr) << row.name;
        // Shortcuts only reach an active window, so the test waits for activation before typing.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window)) << row.name;
        // Focus is put inside the form so the keys start from a child widget and must work their
        // way up to the window.
        window->reminders().swapStepper().setFocus(); // somewhere in the form
        // The spy is made after open() because each row may get a newly built window.
        QSignalSpy requests(window, &SettingsView::settingsRequested);
        QTest::keySequence(QApplication::focusWidget(), row.keys);
        EXPECT_EQ(opener.window() == nullptr, row.closes) << row.name;
        EXPECT_EQ(quits, row.quits) << row.name;
        EXPECT_EQ(requests.count(), row.settingsRequests) << row.name;
        // A window that stayed open is closed so that the next row starts with its own open().
        if (opener.window()) {
            opener.window()->close();
        }
    }
}

TEST_F(SettingsWindowTest, OpeningOnATabSwitchesTheOpenWindow) {
    SettingsOpener opener(services());
    opener.open();
    SettingsView* window = opener.window();
    // The spy counts only changes made from here on, not the tab set when the window first opened.
    QSignalSpy tabChanges(&navigation, &SettingsNavigation::tabChanged);

    opener.open(SettingsTab::reminders);
    EXPECT_EQ(opener.window(), window); // the same window, brought to the front
    EXPECT_EQ(window->shownTab(), SettingsTab::reminders);
    EXPECT_EQ(tabChanges.count(), 1);
    // Asking again for the tab already shown must not emit tabChanged a second time.
    opener.open(SettingsTab::reminders);
    EXPECT_EQ(tabChanges.count(), 1);
}

TEST_F(SettingsWindowTest, TheWindowTakesTheSizeOfTheTabItShows) {
    SettingsView view(services());
    // Switches the tab directly and reads the size at once, so the resize must happen
    // synchronously on the tab change.
    const auto shownSize = [&view](SettingsTab tab) {
        view.tabs().setCurrentIndex(static_cast<int>(tab));
        return view.size();
    };
    const QSize history = shownSize(SettingsTab::history);
    // History's content is 480 high, so the rest is the tab bar: a 520-high window gives a tabBar
    // of 40.
    const int tabBar = history.height() - 480;
    EXPECT_GE(history.width(), 500);
    EXPECT_LT(history.width(), 510); // the tabs' frame, if any
    EXPECT_GT(tabBar, 0);
    // Equal minimum and maximum sizes mean the window is fixed at its tab's size and the user
    // cannot resize it.
    EXPECT_EQ(view.minimumSize(), view.maximumSize());
    // A tab taller than the screen scrolls instead.
    const int screenHeight = view.screen()->availableGeometry().height();
    // The height is capped at the available screen height: with a tabBar of 40 and 700 available,
    // Reminders would get min(770, 700) = 700 and scroll.
    EXPECT_EQ(shownSize(SettingsTab::general).height(), std::min(570 + tabBar, screenHeight));
    EXPECT_EQ(shownSize(SettingsTab::reminders).height(), std::min(730 + tabBar, screenHeight));
    EXPECT_EQ(shownSize(SettingsTab::history), history);
    EXPECT_EQ(shownSize(SettingsTab::general).width(), history.width());
}

// Every setting away from its default.
void changeEverything(AppSettings& s) {
    s.setCheckInterval(60);
    s.setAppearance(AppearanceMode::menuBar);
    s.setSnoozeEvening(1320);
    s.setSnoozeMorning(600);
    s.setUptimeDays(12);
    s.setPressureThreshold(PressureThreshold::critical);
    s.setSwapGigabytes(9);
    s.setCooldown(3600);
    s.setReminderStyle(ReminderStyle::glance);
    s.setSuggestsQuitting(false);
    s.setWaitsForDisplayAwake(false);
    s.setWaitsForMicrophone(false);
    s.setWaitsForCamera(false);
    s.setIgnoredApps({"a.b.C"});
    s.setRemindsOnSchedule(true);
    s.setScheduleDays(30);
}

// The keys the General tab's reset puts back; the Reminders reset must leave exactly these alone.
const std::vector<std::string> generalKeys{"CheckInterval", "Appearance", "SnoozeEvening", "SnoozeMorning"};

TEST_F(SettingsWindowTest, EachResetLeavesTheOtherTabAlone) {
    using testing::defaultSettingsValues;
    using testing::settingsValues;
    SettingsView view(services());
    changeEverything(settings);
    const nlohmann::json changed = settingsValues(settings);

    // The General reset must remove its keys from the defaults file instead of writing default
    // values, so later changes to the defaults still apply.
    QTest::mouseClick(&view.general().resetButton().button(), Qt::LeftButton);
    nlohmann::json expected = changed;
    for (const auto& key : generalKeys) {
        expected[key] = defaultSettingsValues[key];
        EXPECT_FALSE(defaults.contains(key)) << key;
    }
    EXPECT_EQ(settingsValues(settings), expected);
    EXPECT_TRUE(defaults.contains("UptimeDays"));
    // The widgets must show the reset at once: the appearance tiles, the note under them and the
    // interval picker.
    EXPECT_TRUE(view.general().appearanceTiles().tile(0).isChecked()); // "Automatic"
    EXPECT_EQ(view.general().appearanceNote().text(), appearanceDescription(AppearanceMode::automatic));
    EXPECT_EQ(view.general().checkIntervalPicker().currentData().toDouble(), 300);

    // Everything is changed again so the General keys hold non-default values that the Reminders
    // reset has to keep.
    changeEverything(settings);
    QTest::mouseClick(&view.reminders().resetButton().button(), Qt::LeftButton);
    // After the Reminders reset, every setting outside the General tab's keys is back at its
    // default.
    expected = defaultSettingsValues;
    for (const auto& key : generalKeys) {
        expected[key] = changed[key];
    }
    EXPECT_EQ(settingsValues(settings), expected);
    EXPECT_FALSE(defaults.contains("UptimeDays"));
    EXPECT_FALSE(defaults.contains("IgnoredApps"));
    EXPECT_TRUE(defaults.contains("Appearance"));
    EXPECT_TRUE(view.reminders().styleTiles().tile(0).isChecked()); // "Banner"
    EXPECT_EQ(view.reminders().uptimeStepper().value(), 7);
}

// One notch of the wheel down over `control`, as the pointer resting on it turns it: an event from the window
// system, which goes on to the parents of a widget that ignores it.
void turnWheel(QWidget& control) {
    // The wheel event is aimed at the control's centre, and an angle delta of -120 is one standard
    // notch downward.
    const QPointF inside(control.rect().center());
    QWheelEvent notch(inside, control.mapToGlobal(inside), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // Marked spontaneous, the event counts as coming from the window system, so a widget that
    // ignores it passes it on to its parents and the scroll area.
    QSpontaneKeyEvent::setSpontaneous(&notch);
    qApp->notify(&control, &notch); // as the toolkit delivers it: sendEvent would make it synthetic
}

TEST_F(SettingsWindowTest, AWheelOverAControlNotChosenScrollsTheFormAndChangesNothing) {
    using testing::settingsValues;
    SettingsView view(services());
    view.show();
    struct Row {
        const char* name;
        SettingsTab tab;
        QWidget& control;
    };
    const Row rows[] = {
        {"wait between reminders", SettingsTab::reminders, view.reminders().cooldownPicker()},
        {"swap stepper", SettingsTab::reminders, view.reminders().swapStepper()},
        {"uptime stepper", SettingsTab::reminders, view.reminders().uptimeStepper()},
        {"check every", SettingsTab::general, view.general().checkIntervalPicker()},
        {"tonight starts at", SettingsTab::general, view.general().eveningPicker()},
    };
    // The settings are captured once, and after every row they must be unchanged.
    const nlohmann::json before = settingsValues(settings);
    for (const Row& row : rows) {
        navigation.setTab(row.tab);
        // The scrolling form is looked up under the current tab page, since each tab wraps its own
        // SettingsForm.
        auto* form = view.tabs().currentWidget()->findChild<SettingsForm*>();
        ASSERT_NE(form, nullptr) << row.name;
        QScrollBar& scroll = *form->verticalScrollBar();
        // Only the Reminders form is sure to overflow; the wait lets layout give it a scroll range
        // before the wheel is turned.
        ASSERT_TRUE(testing::waitUntil([&] { return row.tab != SettingsTab::reminders || scroll.maximum() > 0; }))
            << row.name << ": the Reminders tab is taller than its frame";
        // Starting at the top means any downward scroll shows up as a value above zero.
        scroll.setValue(0);
        turnWheel(row.control);
        EXPECT_EQ(settingsValues(settings), before) << row.name;
        EXPECT_FALSE(defaults.contains("Cooldown")) << row.name;
        // A form that fits its frame has nothing to scroll, so only forms with a range must have
        // moved.
        if (scroll.maximum() > 0) {
            EXPECT_GT(scroll.value(), 0) << row.name << ": the form did not scroll";
        }
    }

    // Once the user chose the control, the wheel turns it.
    navigation.setTab(SettingsTab::reminders);
    // Focus only sticks in an active window, so the window is activated and awaited before the
    // picker is given focus.
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    QComboBox& cooldown = view.reminders().cooldownPicker();
    cooldown.setFocus();
    ASSERT_TRUE(cooldown.hasFocus());
    turnWheel(cooldown);
    EXPECT_EQ(settings.cooldown(), 28800);
}

TEST_F(SettingsWindowTest, ALoginItemAwaitingApprovalIsOffUntilAllowed) {
    // Set before the view is built, so the General tab reads requiresApproval when it shows.
    loginItem.status = LoginItemStatus::requiresApproval;
    SettingsView view(services());
    view.show(); // the General tab re-reads the status as it shows
    GeneralSettings& general = view.general();
    EXPECT_FALSE(general.loginToggle().isChecked());
    EXPECT_FALSE(general.loginToggle().isEnabled());
    EXPECT_TRUE(general.approvalFooter().isVisible());
    // The button only asks the login item to open the desktop's autostart settings; it registers
    // nothing.
    QTest::mouseClick(&general.openAutostartButton(), Qt::LeftButton);
    EXPECT_EQ(loginItem.opens, 1);

    // The user allows it in the desktop's settings and comes back.
    loginItem.status = LoginItemStatus::enabled;
    // Emitting applicationStateChanged as Active stands for the user coming back, and the tab
    // re-reads the login status on that signal.
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_TRUE(general.loginToggle().isChecked());
    EXPECT_TRUE(general.loginToggle().isEnabled());
    EXPECT_FALSE(general.approvalFooter().isVisible());
    // The toggle turned on only from the status read back; the window registered and unregistered
    // nothing.
    EXPECT_EQ(loginItem.registers + loginItem.unregisters, 0);
}

TEST_F(SettingsWindowTest, ACopyThatCannotOpenAtLoginSaysWhyUnderAToggleThatStaysOff) {
    // A refusal text makes the toggle stay off and disabled and shows the text in place of the
    // approval footer.
    loginItem.refusal = QStringLiteral("Move it to open it at login.");
    SettingsView view(services());
    view.show();
    GeneralSettings& general = view.general();
    EXPECT_FALSE(general.loginToggle().isChecked());
    EXPECT_FALSE(general.loginToggle().isEnabled());
    EXPECT_TRUE(general.loginRefusal().isVisible());
    EXPECT_EQ(general.loginRefusal().text(), QStringLiteral("Move it to open it at login."));
    EXPECT_FALSE(general.approvalFooter().isVisible());

    // Moved, and back in the window.
    loginItem.refusal.reset();
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_TRUE(general.loginToggle().isEnabled());
    EXPECT_FALSE(general.loginRefusal().isVisible());
}

TEST_F(SettingsWindowTest, TheLoginToggleShowsTheStatusReadBack) {
    SettingsView view(services());
    view.show();
    QCheckBox& toggle = view.general().loginToggle();
    EXPECT_FALSE(toggle.isChecked());

    // The toggle takes whatever status the login item reports after the change, not the state the
    // click asked for.
    loginItem.statusAfterChange = LoginItemStatus::enabled;
    toggle.click();
    EXPECT_EQ(loginItem.registers, 1);
    EXPECT_TRUE(toggle.isChecked());

    // Turning it off fails: it stays on.
    loginItem.statusAfterChange = LoginItemStatus::enabled;
    // Here the unregister fails and the status read back is still enabled, so the toggle must snap
    // back on.
    loginItem.failure = QStringLiteral("denied");
    toggle.click();
    EXPECT_EQ(loginItem.unregisters, 1);
    EXPECT_TRUE(toggle.isChecked());
}

TEST_F(SettingsWindowTest, TheDailyUpdateCheckShowsOnlyWithASourceOfUpdates) {
    {
        SettingsView view(services());
        view.show();
        GeneralSettings& general = view.general();
        EXPECT_TRUE(general.updateSection().isVisible());
        auto* note = qobject_cast<QLabel*>(general.updateSection().footer());
        ASSERT_NE(note, nullptr);
        // The note names the host the fake engine was built with in the harness.
        EXPECT_TRUE(note->text().startsWith(QStringLiteral("Tolvenmark asks updates.example.org whether")));
        general.updateToggle().click();
        EXPECT_FALSE(updater.checksAutomatically());
        // Turning the toggle off writes the new choice to the engine exactly once.
        EXPECT_EQ(engine->writes, 1);
    }
    engine->feed = false;
    SettingsView view(services());
    view.show();
    EXPECT_FALSE(view.general().updateSection().isVisible());
}

TEST_F(SettingsWindowTest, ThePickersOfferTheAcceptedValuesInTheLocalesWords) {
    SettingsView view(services());
    GeneralSettings& general = view.general();
    EXPECT_EQ(itemTexts(general.checkIntervalPicker()),
              (std::vector<QString>{QStringLiteral("1 minute"), QStringLiteral("5 minutes"),
                                    QStringLiteral("15 minutes"), QStringLiteral("30 minutes")}));
    const auto evening = itemTexts(general.eveningPicker());
    // The evening list runs from 17:00 to 23:30 in half-hour steps, 13 steps plus the first item,
    // which makes 14 items; the morning list, 05:00 to 12:00, makes 15.
    ASSERT_EQ(evening.size(), 14U);
    EXPECT_EQ(evening.front(), QStringLiteral("17:00"));
    EXPECT_EQ(evening.back(), QStringLiteral("23:30"));
    const auto morning = itemTexts(general.morningPicker());
    ASSERT_EQ(morning.size(), 15U);
    EXPECT_EQ(morning.front(), QStringLiteral("05:00"));
    EXPECT_EQ(morning.back(), QStringLiteral("12:00"));
    EXPECT_EQ(general.eveningPicker().currentText(), QStringLiteral("20:00"));

    // Emitting activated stands for a user's pick: item 2 is 18:00, stored as 18 × 60 = 1080
    // minutes after midnight.
    general.eveningPicker().activated(2); // as the user picks it
    EXPECT_EQ(settings.snoozeEvening(), 1080);
    // A change made elsewhere must be reflected by the picker: 720 minutes is 12:00, the last
    // morning item.
    settings.setSnoozeMorning(720);
    EXPECT_EQ(general.morningPicker().currentText(), QStringLiteral("12:00"));
}

TEST_F(SettingsWindowTest, ChoosingAnAppearanceTileChangesItsNoteAtOnce) {
    SettingsView view(services());
    GeneralSettings& general = view.general();
    QTest::mouseClick(&general.appearanceTiles().tile(2), Qt::LeftButton);
    EXPECT_EQ(settings.appearance(), AppearanceMode::menuBar);
    EXPECT_EQ(general.appearanceNote().text(),
              QStringLiteral("An icon in the tray, for when the pill would be in the way."));
    // The appearance is stored in the defaults as the enum's name, not as a number.
    EXPECT_EQ(defaults.stringValue("Appearance"), "menuBar");
}

TEST_F(SettingsWindowTest, UnderTheTrayChoiceANoteSaysThePillStandsInWhileNoTrayShows) {
    // The flag stands for whether the pill is currently standing in for a missing tray; the note
    // watches it.
    ObservableFlag pillStandsIn;
    SettingsServices withFlag = services();
    withFlag.pillStandsInForTray = &pillStandsIn;
    SettingsView view(withFlag);
    GeneralSettings& general = view.general();
    QLabel& note = general.standInNote();
    EXPECT_EQ(note.text(), QStringLiteral("No tray is showing: the pill stands in until one appears."));
    // The note shows only while both the tray tile is chosen and the flag is on; the default tile
    // here is not the tray.
    pillStandsIn.setOn(true);
    EXPECT_TRUE(note.isHidden()); // the pill is chosen

    QTest::mouseClick(&general.appearanceTiles().tile(2), Qt::LeftButton);
    EXPECT_FALSE(note.isHidden());
    pillStandsIn.setOn(false); // a tray came
    EXPECT_TRUE(note.isHidden());
    pillStandsIn.setOn(true);
    EXPECT_FALSE(note.isHidden());
    // Going back to tile 0 hides the note again, even with the flag still on.
    QTest::mouseClick(&general.appearanceTiles().tile(0), Qt::LeftButton);
    EXPECT_TRUE(note.isHidden());
}

TEST_F(SettingsWindowTest, TheHistoryTabFollowsTheRecorder) {
    // The history holds the last reading of the boot before; starting the recorder records this restart.
    recorder = std::make_unique<RestartHistoryRecorder>(*monitor, std::nullopt, thisBoot(), afterBootBefore(3600),
                                                        recorderDependencies());
    SettingsView view(services());
    EXPECT_TRUE(view.history().isEmptyStateShown());
    recorder->start();
    EXPECT_FALSE(view.history().isEmptyStateShown());
    EXPECT_EQ(view.history().rows().size(), 1U);
}

} // namespace
} // namespace tolvenmark
