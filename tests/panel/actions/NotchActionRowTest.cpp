/*
 * Tests the panel's row of action buttons through a fixture that fakes the clock, the scheduler
 * and every callback the row can call. Each row is built on one shared Surface with a NotchActions
 * whose callbacks append a name to calls. Its checklist reads are promises that stay pending until
 * the test completes them with finishRead. Time moves only through scheduler.advance, so deadlines
 * and refresh intervals are reached to the exact second. Tests press buttons by kind, swap inputs
 * with setInputs, then check the mode, labels, messages and recorded calls. A last test checks
 * announceSnooze against a recording announcer.
 */
#include "panel/actions/NotchActionRow.h"

#include "fakes/FakeClock.h"
#include "fakes/FakeScheduler.h"
#include "fakes/TextPrinter.h"
#include "panel/PanelTesting.h"
#include "panel/actions/ButtonStack.h"
#include "panel/actions/ConfirmationBlock.h"
#include "panel/actions/NotchButton.h"
#include "panel/actions/SnoozeAnnouncement.h"
#include "panel/kit/Announcer.h"
#include "panel/kit/PanelFont.h"
#include "panel/kit/Surface.h"
#include "panel/kit/TextLink.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QPromise>
#include <deque>
#include <gtest/gtest.h>
#include <memory>

namespace tolvenmark {
namespace {

using Kind = RowButton::Kind;
using Mode = ActionRowMode;
using testing::FakeClock;
using testing::FakeScheduler;

// The row of the hover panel and of the cards.
constexpr int narrowRow = 300;

// The same names fill both downloads and watchedBrowsers, and openApps always holds one app. Two
// checklists built from equal lists therefore compare equal, and even checklistWith({}) is not
// wholly empty.
RestartChecklist checklistWith(QStringList downloads) {
    RestartChecklist checklist;
    checklist.downloads = downloads;
    checklist.watchedBrowsers = downloads;
    checklist.openApps = {QStringLiteral("Text Editor")};
    return checklist;
}

// Hands out checklist reads that the test completes, and records every action the row takes.
class RowTest : public ::testing::Test {
protected:
    // Declared before scheduler because the scheduler is built from it; members initialise in
    // declaration order.
    FakeClock clock;
    FakeScheduler scheduler{clock};
    // Shared by every row the fixture makes; the reduce-motion test toggles it after the row
    // exists.
    Surface surface;
    // A deque keeps references to earlier promises valid as new ones are appended. Read n is the
    // n-th read any row of the test asked for, and reads.size() counts those requests.
    std::deque<QPromise<RestartChecklist>> reads;
    QStringList calls;
    // What reopensWindows reports as the user's last choice, read each time the row asks.
    bool lastReopenChoice = true;
    // Read on every call to canOpenSoftwareUpdate, so changing it affects the next inputs the row
    // gets.
    bool updaterInstalled = true;
    // Default-constructed unless a test sets it; the tests set {} for a route with no desktop
    // dialog.
    RestartRoute route;

    NotchActions actions() {
        NotchActions actions;
        // The reopen flag shows up in the record, so a test can tell which way the confirmation's
        // box was set.
        actions.restart = [this](bool reopen) { calls.append(reopen ? "restart(reopen)" : "restart"); };
        actions.reopensWindows = [this] { return lastReopenChoice; };
        actions.restartRoute = [this] { return route; };
        actions.cancelRestart = [this] { calls.append("cancelRestart"); };
        // Every call queues a fresh started promise and returns its future. The row therefore
        // waits until finishRead completes that exact read, or until its own deadline passes.
        actions.restartChecklist = [this] {
            reads.emplace_back();
            reads.back().start();
            return reads.back().future();
        };
        actions.dismissRestartProblem = [this] { calls.append("dismissRestartProblem"); };
        actions.snooze = [this](SnoozeOption option) { calls.append("snooze " + QString::fromUtf8(name(option))); };
        actions.unsnooze = [this] { calls.append("unsnooze"); };
        actions.quit = [this](const QuitTarget& target) { calls.append("quit " + target.name); };
        actions.forceQuit = [this](const QuitTarget& target) { calls.append("forceQuit " + target.name); };
        actions.openSoftwareUpdate = [this] { calls.append("openSoftwareUpdate"); };
        actions.canOpenSoftwareUpdate = [this] { return updaterInstalled; };
        return actions;
    }

    // The default width equals narrowRow. The row is sized to its own heightForWidth and shown,
    // because a hidden row neither reads nor opens the confirmation.
    std::unique_ptr<NotchActionRow> makeRow(ActionRowInputs inputs, int width = 300) {
        auto row = std::make_unique<NotchActionRow>(surface, std::move(inputs), actions(),
                                                    testing::fixedEnvironment(clock, scheduler));
        row->resize(width, row->heightForWidth(width));
        row->show();
        return row;
    }

    // at() throws when the row never asked for that read, so a test that expects a read it did not
    // get fails instead of writing past the queue. The result is added before finish so the future
    // completes with a value.
    void finishRead(std::size_t index, const RestartChecklist& checklist) {
        reads.at(index).addResult(checklist);
        reads.at(index).finish();
    }

    // ASSERT_NE only returns from this helper, but the failure is still recorded. The message
    // prints the kind as an integer.
    static void press(NotchActionRow& row, Kind kind) {
        NotchButton* button = row.button(kind);
        ASSERT_NE(button, nullptr) << "no button of kind " << static_cast<int>(kind);
        button->click();
    }
};

TEST_F(RowTest, TheButtonsActThroughTheActions) {
    auto row = makeRow({.appToQuit = QuitTarget{QStringLiteral("Mail"), 7}});
    press(*row, Kind::quit);
    // Replacing the inputs swaps the quit button for force quit and adds Software Update, so the
    // second and third presses reach different callbacks.
    row->setInputs(
        {.stuckQuit = QuitTarget{QStringLiteral("Safari"), 8}, .update = UpdateOffer::suggested("Debian 12.9")});
    EXPECT_EQ(row->messageText(), QStringLiteral("Safari didn’t quit. Force quitting it loses any unsaved work."));
    press(*row, Kind::forceQuit);
    press(*row, Kind::softwareUpdate);
    EXPECT_EQ(calls, (QStringList{"quit Mail", "forceQuit Safari", "openSoftwareUpdate"}));
}

TEST_F(RowTest, ChoosingASnoozeOptionSnoozesAndReturnsToTheButtons) {
    auto row = makeRow({});
    press(*row, Kind::snooze);
    EXPECT_EQ(row->mode(), Mode::snoozeOptions);
    press(*row, Kind::back);
    EXPECT_EQ(row->mode(), Mode::actions);
    // Snooze options open again after Back; the third button of that list is the one pressed.
    press(*row, Kind::snooze);
    row->buttons().at(2)->click(); // Tonight
    EXPECT_EQ(calls, QStringList{"snooze tonight"});
    EXPECT_EQ(row->mode(), Mode::actions);
}

TEST_F(RowTest, ASnoozeThatEndsWhileShownTurnsBackIntoSnooze) {
    // The snooze ends 3600 seconds from now.
    auto row = makeRow({.snooze = Snooze{clock.now(), clock.now() + 3600, std::nullopt}});
    ASSERT_NE(row->button(Kind::snoozed), nullptr);
    EXPECT_EQ(row->button(Kind::snoozed)->accessibleName(), QStringLiteral("Snoozed until 13:00"));
    // Unsnoozing only records the call; with unchanged inputs the snoozed button stays.
    press(*row, Kind::snoozed);
    EXPECT_EQ(calls, QStringList{"unsnooze"});
    // At 3599 seconds the snooze still has one second left, and the next second reaches its end,
    // 3600, when the plain Snooze button returns.
    scheduler.advance(3599);
    EXPECT_NE(row->button(Kind::snoozed), nullptr);
    scheduler.advance(1);
    EXPECT_EQ(row->button(Kind::snoozed), nullptr);
    EXPECT_NE(row->button(Kind::snooze), nullptr);
    // The wait kept running through a suspend.
    ASSERT_TRUE(scheduler.lastRequest());
    EXPECT_EQ(scheduler.lastRequest()->variant, FakeScheduler::Variant::afterThroughSuspend);
}

TEST_F(RowTest, ANarrowRowShortensSoftwareUpdateAndRestartOnlyStandsBesideItWhenAllowed) {
    // At 400 points the full label fits and Restart may stand beside it. At 150 the label shortens
    // and Restart is dropped. Without restartsBesideUpdate, Restart never appears even at 400.
    auto wide = makeRow({.update = UpdateOffer::suggested("Debian 12.9"), .restartsBesideUpdate = true}, 400);
    EXPECT_NE(wide->button(Kind::restart), nullptr);
    EXPECT_EQ(wide->button(Kind::softwareUpdate)->spec().label, QStringLiteral("Software Update…"));
    auto narrow = makeRow({.update = UpdateOffer::suggested("Debian 12.9"), .restartsBesideUpdate = true}, 150);
    EXPECT_EQ(narrow->button(Kind::restart), nullptr);
    EXPECT_EQ(narrow->button(Kind::softwareUpdate)->spec().label, QStringLiteral("Update…"));
    auto reminder = makeRow({.update = UpdateOffer::suggested("Debian 12.9")}, 400);
    EXPECT_EQ(reminder->button(Kind::restart), nullptr);
}

TEST_F(RowTest, RestartOpensTheConfirmationWithTheFirstChecklistAndTheBoxSetByWhy) {
    // The box starts from this last choice here, because the row is not about memory.
    lastReopenChoice = false;
    route = {RestartRoute::Reopening::honoured, true}; // a desktop with a restart dialog of its own
    auto row = makeRow({.restartIsProminent = true});
    press(*row, Kind::restart);
    // Pressing Restart only asks for the checklist; the mode changes when read 0 completes.
    EXPECT_EQ(row->mode(), Mode::actions); // the buttons stay while the read runs
    EXPECT_FALSE(row->reopenWindows());
    finishRead(0, checklistWith({"Firefox"}));
    EXPECT_EQ(row->mode(), Mode::confirmRestart);
    EXPECT_EQ(row->checklist(), checklistWith({"Firefox"}));
    EXPECT_EQ(row->confirmation()->shownLines().size(), checklistWith({"Firefox"}).rows(QLocale()).size());
    EXPECT_EQ(row->button(Kind::confirmRestart)->spec().label, QStringLiteral("Restart…"));
    EXPECT_EQ(row->confirmation()->shownNote(), QString()); // nothing true to say when memory is not the problem

    // Ticking the box asks for windows back, and the restart carries it.
    row->confirmation()->reopenBox().click();
    EXPECT_TRUE(row->reopenWindows());
    press(*row, Kind::confirmRestart);
    EXPECT_EQ(calls, QStringList{"restart(reopen)"});

    // About memory the box starts unticked whatever the last choice was, with its note.
    lastReopenChoice = true;
    route = {};
    // Read 1, because reads is shared by both rows of this test.
    auto memory = makeRow({.isAboutMemory = true});
    press(*memory, Kind::restart);
    // Ticked was the last choice, yet the box is unticked: being about memory overrides it.
    finishRead(1, checklistWith({}));
    EXPECT_FALSE(memory->reopenWindows());
    EXPECT_EQ(memory->confirmation()->shownNote(),
              QStringLiteral("Off because memory is the problem, so apps start fresh."));
    // Without a dialog of the desktop's, the confirmation is the dialog: the button says what it does.
    EXPECT_EQ(memory->button(Kind::confirmRestart)->spec().label, QStringLiteral("Restart now"));
    memory->confirmation()->reopenBox().click();
    EXPECT_EQ(memory->button(Kind::confirmRestart)->spec().label, QStringLiteral("Restart now"));
    EXPECT_EQ(memory->confirmation()->shownNote(), QString());
}

// Where the desktop cannot take the reopen-windows choice, the line under the box says so, ticked or not.
TEST_F(RowTest, TheBoxSaysWhereTheDesktopIgnoresIt) {
    // Reopening is never honoured and there is no desktop dialog. The box still starts ticked from
    // lastReopenChoice, but the note stays whether or not it is ticked.
    route = {RestartRoute::Reopening::never, false};
    auto row = makeRow({});
    press(*row, Kind::restart);
    finishRead(0, checklistWith({}));
    EXPECT_TRUE(row->reopenWindows());
    EXPECT_EQ(row->confirmation()->shownNote(), QStringLiteral("Windows don’t reopen after this restart."));
    row->confirmation()->reopenBox().click();
    EXPECT_EQ(row->confirmation()->shownNote(), QStringLiteral("Windows don’t reopen after this restart."));
    EXPECT_EQ(row->button(Kind::confirmRestart)->spec().label, QStringLiteral("Restart now"));
}

TEST_F(RowTest, SnoozeOptionsOpenedBeforeTheFirstReadStayOpen) {
    auto row = makeRow({});
    press(*row, Kind::restart);
    // Snooze options open while read 0 is still out.
    press(*row, Kind::snooze);
    finishRead(0, checklistWith({"Firefox"}));
    EXPECT_EQ(row->mode(), Mode::snoozeOptions);
    EXPECT_EQ(row->checklist(), checklistWith({"Firefox"})); // stored all the same
    // The deadline passing afterwards does not pull the row out of the options either.
    scheduler.advance(NotchActionRow::checklistDeadline);
    EXPECT_EQ(row->mode(), Mode::snoozeOptions);
}

TEST_F(RowTest, TheRefreshReadsOneAtATimeAndStoresOnlyAChange) {
    auto row = makeRow({});
    // Counts checklistChanged emissions: 1 after the first read, still 1 after an identical second
    // read, and 2 once the third brings a new download.
    int changes = 0;
    QObject::connect(row.get(), &NotchActionRow::checklistChanged, [&changes] { ++changes; });
    press(*row, Kind::restart);
    finishRead(0, checklistWith({}));
    ASSERT_EQ(changes, 1);
    scheduler.advance(NotchActionRow::refreshInterval);
    ASSERT_EQ(reads.size(), 2U);
    // Thirty seconds pass with read 1 pending and no further read is requested.
    scheduler.advance(30); // no second read while one is out
    ASSERT_EQ(reads.size(), 2U);
    finishRead(1, checklistWith({}));
    EXPECT_EQ(changes, 1);
    scheduler.advance(NotchActionRow::refreshInterval);
    ASSERT_EQ(reads.size(), 3U);
    finishRead(2, checklistWith({"Firefox"}));
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(row->checklist(), checklistWith({"Firefox"}));
}

TEST_F(RowTest, CancelStopsTheRefreshAndDropsAReadThatComesBackLater) {
    auto row = makeRow({});
    press(*row, Kind::restart);
    finishRead(0, checklistWith({}));
    scheduler.advance(NotchActionRow::refreshInterval);
    ASSERT_EQ(reads.size(), 2U);
    // Cancel while read 1 is out. Its result arrives afterwards and is dropped, so the stored
    // checklist stays the empty one. No read follows in the next 60 seconds.
    press(*row, Kind::cancel);
    EXPECT_EQ(row->mode(), Mode::actions);
    finishRead(1, checklistWith({"Firefox"}));
    EXPECT_EQ(row->checklist(), checklistWith({}));
    scheduler.advance(60);
    EXPECT_EQ(reads.size(), 2U);

    // Entering again starts a new loop.
    press(*row, Kind::restart);
    // The new loop issues read 2, and one interval later read 3, so four reads in all.
    finishRead(2, checklistWith({}));
    scheduler.advance(NotchActionRow::refreshInterval);
    EXPECT_EQ(reads.size(), 4U);
}

TEST_F(RowTest, ARowDestroyedMidReadIsLeftAlone) {
    auto row = makeRow({});
    press(*row, Kind::restart);
    // The row is gone with read 0 pending. Completing that read and passing the deadline must not
    // touch it; reaching SUCCEED means nothing crashed.
    row.reset();
    finishRead(0, checklistWith({"Firefox"}));
    scheduler.advance(NotchActionRow::checklistDeadline);
    SUCCEED();
}

TEST_F(RowTest, AReadPastItsDeadlineOpensTheConfirmationWithoutRows) {
    auto row = makeRow({});
    press(*row, Kind::restart);
    // A hundredth of a second short of the deadline the buttons remain; the last hundredth reaches
    // it exactly.
    scheduler.advance(NotchActionRow::checklistDeadline - 0.01);
    EXPECT_EQ(row->mode(), Mode::actions);
    scheduler.advance(0.01);
    EXPECT_EQ(row->mode(), Mode::confirmRestart);
    // No checklist came, so the confirmation shows a single generic line in place of rows.
    EXPECT_EQ(row->checklist(), std::nullopt);
    EXPECT_EQ(row->confirmation()->shownLines(), QStringList{"Apps will ask about unsaved work first."});
    // The late read still fills the rows in while the confirmation shows.
    finishRead(0, checklistWith({"Firefox"}));
    EXPECT_EQ(row->checklist(), checklistWith({"Firefox"}));
    EXPECT_EQ(row->confirmation()->shownLines().size(), checklistWith({"Firefox"}).rows(QLocale()).size());
}

TEST_F(RowTest, AFailedRestartKeepsRestartAndARefusedOneOffersOnlyBack) {
    // A failed restart carries a code, -600. The message leaves the code out and points to the
    // system menu, and Restart plus the install-instead link stay offered.
    auto row = makeRow({.restartProblem = SystemRestart::Failed{-600}, .update = UpdateOffer::instead("Debian 12.9")});
    EXPECT_EQ(row->shownMessage(), MessageLine::restartProblem);
    EXPECT_TRUE(row->messageText().endsWith(QStringLiteral("Choose Restart from your desktop’s system menu instead.")));
    EXPECT_FALSE(row->messageText().contains(QStringLiteral("600")));
    EXPECT_NE(row->button(Kind::restart), nullptr);
    EXPECT_FALSE(row->installInsteadLink()->isHidden());

    // A refused restart leaves one button, named Back, and hides the link. Pressing it dismisses
    // the problem through the actions and leaves the mode unchanged.
    row->setInputs({.restartProblem = SystemRestart::NotPermitted{}, .update = UpdateOffer::instead("Debian 12.9")});
    ASSERT_EQ(row->buttons().size(), 1U);
    EXPECT_EQ(row->buttons().front()->accessibleName(), QStringLiteral("Back"));
    EXPECT_TRUE(row->installInsteadLink()->isHidden());
    press(*row, Kind::dismissProblem);
    EXPECT_EQ(calls, QStringList{"dismissRestartProblem"});
    EXPECT_EQ(row->mode(), Mode::actions); // a problem never changes the mode
}

TEST_F(RowTest, TheInstallInsteadLinkOpensSoftwareUpdate) {
    auto row = makeRow({.update = UpdateOffer::instead("Debian 12.9")});
    EXPECT_EQ(row->installInsteadLink()->accessibleName(), QStringLiteral("Install Debian 12.9 instead"));
    row->installInsteadLink()->click();
    EXPECT_EQ(calls, QStringList{"openSoftwareUpdate"});
}

TEST_F(RowTest, AnUpdateIsOfferedOnlyWhileAnUpdaterIsInstalled) {
    // With no updater, a suggested update gives no Software Update button and Restart stands
    // there, and an instead offer keeps the link hidden.
    updaterInstalled = false;
    auto row = makeRow({.update = UpdateOffer::suggested("Debian 12.9")});
    EXPECT_EQ(row->button(Kind::softwareUpdate), nullptr);
    EXPECT_NE(row->button(Kind::restart), nullptr);
    row->setInputs({.update = UpdateOffer::instead("Debian 12.9")});
    EXPECT_TRUE(row->installInsteadLink()->isHidden());

    // Installed meanwhile: the next inputs offer it, even the same ones.
    updaterInstalled = true;
    // Identical inputs are applied again after the updater appears, and now the offer shows. The
    // row checks canOpenSoftwareUpdate on each setInputs, not only when the inputs differ.
    row->setInputs({.update = UpdateOffer::instead("Debian 12.9")});
    EXPECT_FALSE(row->installInsteadLink()->isHidden());
    row->setInputs({.update = UpdateOffer::suggested("Debian 12.9")});
    EXPECT_NE(row->button(Kind::softwareUpdate), nullptr);
}

TEST_F(RowTest, OnScreenTheConfirmationTakesKeyboardFocusAndLeavingTheScreenEndsIt) {
    auto row = makeRow({});
    row->activateWindow();
    press(*row, Kind::restart);
    finishRead(0, checklistWith({}));
    NotchButton* restart = row->button(Kind::confirmRestart);
    ASSERT_NE(restart, nullptr);
    EXPECT_EQ(row->focusWidget(), restart);
    // The focus ring is checked only when the button really holds focus, which depends on the
    // window being active.
    if (restart->hasFocus()) {
        EXPECT_TRUE(restart->showsFocusRing());
    }
    // Hiding ends the confirmation. The 60 seconds that follow pass with no refresh read, and
    // showing again starts at the Restart button.
    row->hide();
    EXPECT_EQ(row->mode(), Mode::actions);
    scheduler.advance(60);
    EXPECT_EQ(reads.size(), 1U); // no refresh once off screen
    row->show();
    EXPECT_NE(row->button(Kind::restart), nullptr);
}

// The panel leaves the screen while the first read runs: neither the read nor its deadline opens the
// confirmation unseen, nothing is read while hidden, and the next showing starts at the buttons.
TEST_F(RowTest, AHiddenRowNeverOpensTheConfirmationNorReads) {
    // Runs once with read 0 completing while hidden, and once with only its deadline passing.
    for (const bool readComesBack : {true, false}) {
        SCOPED_TRACE(readComesBack ? "the read comes back" : "the deadline passes");
        // Each pass makes a new row, so the queue is emptied for the new row's first read to be
        // read 0 again.
        reads.clear();
        auto row = makeRow({});
        press(*row, Kind::restart);
        row->hide();
        if (readComesBack) {
            finishRead(0, checklistWith({"Firefox"}));
        }
        scheduler.advance(NotchActionRow::checklistDeadline);
        EXPECT_EQ(row->mode(), Mode::actions);
        // An hour hidden must pass without any refresh read.
        scheduler.advance(3600);
        EXPECT_EQ(reads.size(), 1U);
        row->show();
        EXPECT_EQ(row->mode(), Mode::actions);
        EXPECT_NE(row->button(Kind::restart), nullptr);
        EXPECT_EQ(row->shownMessage(), std::nullopt);
    }
}

// A second click while the surface takes the row away asks for nothing more.
TEST_F(RowTest, RestartNowTakesOnePress) {
    auto row = makeRow({});
    press(*row, Kind::restart);
    finishRead(0, checklistWith({}));
    // The second press comes before anything takes the row away and must not restart again.
    press(*row, Kind::confirmRestart);
    press(*row, Kind::confirmRestart);
    EXPECT_EQ(calls, QStringList{"restart(reopen)"});
    // A new confirmation takes a press of its own.
    press(*row, Kind::cancel);
    press(*row, Kind::restart);
    finishRead(1, checklistWith({}));
    press(*row, Kind::confirmRestart);
    EXPECT_EQ(calls, (QStringList{"restart(reopen)", "restart(reopen)"}));
}

TEST_F(RowTest, WhileARestartWaitsForAppsTheRowNamesThemAndOffersCancel) {
    auto row = makeRow({});
    // A waiting restart names the app and replaces every button with one Cancel Restart, which
    // calls cancelRestart.
    row->setInputs({.restartWaiting = QStringList{QStringLiteral("Text Editor")}});
    EXPECT_EQ(row->shownMessage(), MessageLine::restartWaiting);
    EXPECT_EQ(row->messageText(), QStringLiteral("Waiting for Text Editor to close before restarting. If it asks "
                                                 "about unsaved work, answer it there."));
    ASSERT_EQ(row->buttons().size(), 1U);
    EXPECT_EQ(row->buttons().front()->shownLabel(), QStringLiteral("Cancel Restart"));
    press(*row, Kind::cancelWaiting);
    EXPECT_EQ(calls, QStringList{"cancelRestart"});
}

// The rows may change under an open confirmation; its buttons stay where they are.
TEST_F(RowTest, TheConfirmationsButtonsStayWhereTheyAre) {
    auto row = makeRow({});
    press(*row, Kind::restart);
    RestartChecklist busy = checklistWith({"Firefox"});
    // A backup entry is added so the checklist has more rows than checklistWith alone gives.
    busy.backup = RestartChecklist::Backup{std::nullopt};
    finishRead(0, busy);
    // Flushes pending layout requests, resizes the row to its new height for 300 points, and
    // measures the confirm button's top against the confirmation's parent. The result stays
    // comparable after the row grows or shrinks.
    const auto restartTop = [&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest); // as the event loop would
        row->resize(300, row->heightForWidth(300));
        // Measured from the top of the row's content, where it stands once the row's height settled.
        NotchButton* restart = row->button(Kind::confirmRestart);
        return restart->mapTo(row->confirmation()->parentWidget(), QPoint(0, 0)).y();
    };
    const int top = restartTop();

    // A download that ends takes its row away: its room stays.
    scheduler.advance(NotchActionRow::refreshInterval);
    // Read 1 drops the download, so fewer lines show, but the button keeps its place.
    finishRead(1, checklistWith({}));
    EXPECT_EQ(row->confirmation()->shownLines().size(), checklistWith({}).rows(QLocale()).size());
    EXPECT_EQ(restartTop(), top);

    // One that starts while the pointer is on the buttons waits until the pointer leaves them.
    auto* stack = row->findChild<ButtonStack*>();
    ASSERT_NE(stack, nullptr);
    // With the pointer over the buttons, read 2 brings many long rows. The checklist is stored but
    // the lines and the button stay put.
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(stack, &enter);
    RestartChecklist busier = busy;
    busier.downloads = {QStringLiteral("A Download Manager With A Long Name"),
                        QStringLiteral("Another Download Manager With A Long Name"),
                        QStringLiteral("A Third Download Manager With A Long Name")};
    busier.openApps = {QStringLiteral("A long-named text editor"), QStringLiteral("A terminal with a long name"),
                       QStringLiteral("Mail"), QStringLiteral("Music")};
    scheduler.advance(NotchActionRow::refreshInterval);
    finishRead(2, busier);
    EXPECT_EQ(row->checklist(), busier);
    EXPECT_EQ(restartTop(), top);
    // Once the pointer leaves, the lines catch up and the button moves down.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(stack, &leave);
    EXPECT_EQ(row->confirmation()->shownLines().size(), busier.rows(QLocale()).size());
    EXPECT_GT(restartTop(), top);
}

// In the 300-point row no label is cut: the widest gives way first, the snoozed button's text before the
// app's name.
TEST_F(RowTest, NoButtonLabelIsCutInTheNarrowRow) {
    // A snooze ending 20 hours after now.
    const Snooze tomorrow{clock.now(), clock.now() + 20 * 3600.0, std::nullopt};
    // Three button sets: force quit, quit, and quit with Software Update, each beside that snooze
    // in the 300-point row.
    for (const ActionRowInputs& inputs :
         {ActionRowInputs{.stuckQuit = QuitTarget{QStringLiteral("Firefox"), 7}, .snooze = tomorrow},
          ActionRowInputs{.appToQuit = QuitTarget{QStringLiteral("Firefox"), 7}, .snooze = tomorrow},
          ActionRowInputs{.appToQuit = QuitTarget{QStringLiteral("Firefox"), 7},
          .snooze = tomorrow,
          .update = UpdateOffer::suggested("Debian 12.9")}}) {
        auto row = makeRow(inputs, narrowRow);
        QStringList shown;
        for (NotchButton* button : row->buttons()) {
            // The label is measured in the button's own font and must fit the capsule less 6
            // points on each side.
            const double label =
                QFontMetricsF(panelFont(NotchButton::fontSize, QFont::Medium)).horizontalAdvance(button->shownLabel());
            EXPECT_LE(label, button->capsuleRect().width() - 2 * 6) << qPrintable(button->shownLabel());
            shown << button->shownLabel();
        }
        // The snoozed button gave way first, and still says what it is.
        NotchButton* snoozed = row->button(Kind::snoozed);
        ASSERT_NE(snoozed, nullptr);
        // A nonzero form is taken as the snoozed button having given way. Its accessible name
        // still starts with "Snoozed until".
        EXPECT_NE(snoozed->form(), 0U) << qPrintable(shown.join(u'|'));
        EXPECT_TRUE(snoozed->accessibleName().startsWith(QStringLiteral("Snoozed until")));
    }
}

TEST_F(RowTest, UnderReduceMotionButtonsDoNotShrinkWhenPressed) {
    auto row = makeRow({});
    NotchButton* snooze = row->button(Kind::snooze);
    // Under reduce motion the press scale targets 1.0, so no shrink. With it off, the same pressed
    // signal targets 0.96.
    surface.setReducesMotion(true);
    Q_EMIT snooze->pressed();
    EXPECT_EQ(snooze->pressScale().target(), 1.0);
    surface.setReducesMotion(false);
    Q_EMIT snooze->pressed();
    EXPECT_EQ(snooze->pressScale().target(), 0.96);
}

// Keeps every announcement in order with its priority, so a test can check what was said and how
// urgently.
class RecordingAnnouncer : public Announcer {
public:
    void announce(const QString& text, AnnouncementPriority priority) override { said.append({text, priority}); }
    QList<std::pair<QString, AnnouncementPriority>> said;
};

TEST(AnnounceSnooze, SpeaksTheSnoozedLabelAtMediumPriority) {
    RecordingAnnouncer announcer;
    // 22:00 UTC plus 10 hours is 08:00 on the next day, so the label reads 8 AM tomorrow. In the
    // US English locale a narrow no-break space sits between the hour and AM.
    const Date now = Date::fromQDateTime(QDateTime(QDate(2026, 5, 10), QTime(22, 0), QTimeZone::utc()));
    announceSnooze(Snooze{now, now + 10 * 3600.0, std::nullopt}, announcer, now, Calendar(QTimeZone::utc()),
                   QLocale(QLocale::English, QLocale::UnitedStates));
    ASSERT_EQ(announcer.said.size(), 1);
    EXPECT_EQ(announcer.said[0].first, QStringLiteral("Snoozed until 8\u202FAM tomorrow"));
    EXPECT_EQ(announcer.said[0].second, AnnouncementPriority::medium);
}

} // namespace
} // namespace tolvenmark
