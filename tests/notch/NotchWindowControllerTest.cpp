/*
 * Drives NotchWindowController through SurfaceHarness, whose fakes and knobs stand for the system:
 * the screens, the windows in front, whether the notch is busy, the cursor, the task queue, menus,
 * the announcer and the restarter. Each test starts the controller, pushes reminders, payoffs and
 * hellos, sends pointer, mouse and key events, and checks the NotchState in the model, the panel's
 * visibility and geometry, the lines logged under the notch category, and what was reported shown
 * or announced. Timers move only when a test advances the tasks by tuning values, and asynchronous
 * restart results are awaited with waitUntil.
 */
#include "notch/NotchWindowController.h"

#include "SurfaceHarness.h"
#include "fakes/FakeUpdateEngine.h"
#include "fakes/LogCapture.h"
#include "fakes/WaitUntil.h"
#include "notch/NotchPanel.h"
#include "notch/NotchView.h"
#include "notch/ReminderCard.h"
#include "notch/SurfaceActions.h"
#include "panel/actions/NotchActionRow.h"
#include "panel/hover/HoverPanel.h"
#include "panel/kit/TextLink.h"
#include "services/AppMenuAdapter.h"
#include "services/AppUpdater.h"

#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWindow>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <ostream>

namespace tolvenmark {
namespace {

using ::testing::ElementsAre;

// The log category whose lines the tests count.
const QString notchLog = QStringLiteral("tolvenmark.notch");

// One 1280 × 800 screen with a 24-point panel at the top.
ScreenGeometry laptopScreen() {
    // The full screen, the area left under the 24-point panel, an empty optional field and a scale
    // of 1; on this screen the controller places a pill.
    return ScreenGeometry{QRectF(0, 0, 1280, 800), QRectF(0, 24, 1280, 776), std::nullopt, 1};
}

RestartPayoff samplePayoff() {
    RestartPayoff payoff;
    // The swap change runs from 6 × 2³⁰ bytes before the restart to zero after.
    payoff.id = "boot-b";
    payoff.swap = RestartPayoff::Change<std::uint64_t>{6ULL << 30, 0};
    return payoff;
}

// The notch controller with everything around it played by the test; started unless a test says otherwise.
class NotchControllerTest : public ::testing::Test, public testing::SurfaceHarness {
public:
    NotchControllerTest() {
        NotchWindowController::Dependencies d;
        d.system = system();
        // Screens and style are read through lambdas at each call, so a test can change them after
        // construction and the controller sees the new value at its next look.
        d.screens = [this] { return screens; };
        d.reminderStyle = [this] { return style; };
        controller = std::make_unique<NotchWindowController>(services(), commands(), std::move(d));
        // Every reminder and payoff the controller reports shown is recorded here, so tests can
        // check both that it came and that it came only once.
        controller->onReminderShown = [this](const Reminder& reminder) { shown.push_back(reminder); };
        controller->onPayoffShown = [this](const RestartPayoff& payoff) { payoffsShown.push_back(payoff); };
    }

    NotchPanel& panel() const { return controller->panel(); }
    const NotchState& state() const { return controller->model().state(); }

    // A full-screen app in front, and the same app maximized below the top panel.
    void coverScreen() { frontWindows = {{QRectF(0, 0, 1280, 800), FrontWindow::Sizing::fullScreen}}; }
    void maximize() { frontWindows = {{QRectF(0, 24, 1280, 776), FrontWindow::Sizing::maximized}}; }

    // The pointer moves onto the drawn shape (or off it) and crosses the panel's edge.
    void pointerOnShape(bool on) {
        // shapeFrame is in panel coordinates; moving it by the panel's top-left gives the global
        // position the cursor uses. Off the shape means 50 points past its bottom-right corner.
        const QRect shape = controller->model().shapeFrame.toAlignedRect().translated(panel().geometry().topLeft());
        cursor = on ? shape.center() : shape.bottomRight() + QPoint(50, 50);
        if (on) {
            // The enter event carries the shape's centre in panel coordinates and the cursor as
            // its global position.
            QEnterEvent enter(QPointF(shape.center() - panel().geometry().topLeft()), QPointF(cursor), QPointF(cursor));
            QCoreApplication::sendEvent(&panel(), &enter);
        } else {
            QEvent leave(QEvent::Leave);
            QCoreApplication::sendEvent(&panel(), &leave);
        }
    }

    // Whether the controller took the event at the panel's window.
    bool deliver(QEvent& event) { return static_cast<QObject&>(panel()).eventFilter(panel().windowHandle(), &event); }

    bool press(Qt::MouseButton button, Qt::KeyboardModifiers held = {}) {
        // The press lands at the shape's centre; the result says whether the controller's event
        // filter kept it or let it through to the panel.
        const QPointF at = controller->model().shapeFrame.center();
        QMouseEvent event(QEvent::MouseButtonPress, at, panel().mapToGlobal(at), button, button, held);
        return deliver(event);
    }

    bool pressEscape() {
        // Escape goes through the same filter, so true means it closed something.
        QKeyEvent event(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        return deliver(event);
    }

    // Every info line of the notch category; lines() counts by prefix, so "Placed" matches lines
    // of every placement reason.
    std::vector<QString> infoLines() const { return log.texts(notchLog, QtInfoMsg); }
    long lines(const char* prefix) const { return log.count(notchLog, QString::fromUtf8(prefix)); }

    testing::LogCapture log;
    // One laptop screen by default; tests clear the list to leave none.
    std::vector<ScreenGeometry> screens{laptopScreen()};
    // Banner by default; the glance test switches it before starting.
    ReminderStyle style = ReminderStyle::banner;
    std::unique_ptr<NotchWindowController> controller;
    std::vector<Reminder> shown;
    std::vector<RestartPayoff> payoffsShown;
};

TEST_F(NotchControllerTest, StartsOnceAndPlacesThePillBelowThePanel) {
    // A second start must not place again, so only one placement line is logged.
    controller->start();
    controller->start();
    EXPECT_TRUE(controller->isStarted());
    EXPECT_EQ(lines("Placed (start): pill at (360, 0, 560, 620), visible true"), 1);
    EXPECT_TRUE(panel().isVisible());
    EXPECT_DOUBLE_EQ(controller->model().topInset(), 30); // the 24-point panel and 6 of gap
    // The 560 × 620 panel is centred on the 1280-wide screen: (1280 − 560) / 2 = 360.
    EXPECT_EQ(panel().geometry(), QRect(360, 0, 560, 620));

    // Stopping twice is harmless, and a later start places again with its own line.
    controller->stop();
    controller->stop();
    EXPECT_FALSE(controller->isStarted());
    EXPECT_FALSE(panel().isVisible());
    controller->start();
    EXPECT_EQ(lines("Placed (start)"), 2); // a stopped controller starts again
}

TEST_F(NotchControllerTest, ForcingThePillWhileStoppedOnlyStoresIt) {
    // While stopped the flag is only stored: nothing is placed or logged until start, and each
    // later change re-places with its own reason.
    controller->setForcesPill(true);
    EXPECT_TRUE(controller->forcesPill());
    EXPECT_EQ(lines("Placed"), 0);
    EXPECT_FALSE(controller->placement());
    controller->start();
    controller->setForcesPill(false);
    const std::vector<QString> placed = infoLines();
    ASSERT_EQ(placed.size(), 2U);
    EXPECT_TRUE(placed[0].startsWith(QStringLiteral("Placed (start)")));
    EXPECT_TRUE(placed[1].startsWith(QStringLiteral("Placed (pill no longer forced)")));
}

TEST_F(NotchControllerTest, WithoutAScreenThereIsNoPlacement) {
    // With no screen there is nothing to place on: the panel stays hidden and the reason is logged
    // once.
    screens.clear();
    controller->start();
    EXPECT_FALSE(controller->placement());
    EXPECT_FALSE(panel().isVisible());
    EXPECT_EQ(lines("No screen to show the pill on (start)"), 1);
}

// What keeps a reminder back, and what lets it through at the next look.
struct HeldCase {
    const char* name;
    std::function<void(NotchControllerTest&)> block;
    std::function<void(NotchControllerTest&)> release;
};

// Lets gtest print a case by its name instead of its bytes.
void PrintTo(const HeldCase& c, std::ostream* out) {
    *out << c.name;
}

class ReminderHeld : public NotchControllerTest, public ::testing::WithParamInterface<HeldCase> {};

TEST_P(ReminderHeld, UntilTheNotchCanInterrupt) {
    // Blocked, the reminder is only held: it is not current, not reported shown, and the hold is
    // logged once.
    GetParam().block(*this);
    controller->start();
    const Reminder reminder = testing::sampleSwapReminder();
    controller->showReminder(reminder);
    EXPECT_EQ(controller->reminder().held(), reminder);
    EXPECT_FALSE(controller->reminder().current());
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(lines("Reminder held until the pill can interrupt"), 1);

    // Released, it becomes current, is reported shown once, puts the notch in the banner state and
    // is announced by its accessibility label at high priority.
    GetParam().release(*this);
    EXPECT_EQ(controller->reminder().current(), reminder);
    EXPECT_FALSE(controller->reminder().held());
    EXPECT_THAT(shown, ElementsAre(reminder));
    EXPECT_EQ(state(), NotchState{NotchState::Banner{reminder}});
    ASSERT_FALSE(announcer.said.empty());
    EXPECT_EQ(announcer.said.back(), std::pair(reminder.accessibilityLabel(), AnnouncementPriority::high));
}

INSTANTIATE_TEST_SUITE_P(Blocks, ReminderHeld,
                         ::testing::Values(HeldCase{"NoScreen", [](auto& t) { t.screens.clear(); },
                                                    [](auto& t) {
                                                        // Restoring the screen alone triggers no look;
                                                        // forcing the pill re-places the controller, which
                                                        // rechecks what it held.
                                                        t.screens = {laptopScreen()};
                                                        t.controller->setForcesPill(true); // any re-placing
                                                    }},
                                           HeldCase{"FullScreenApp", [](auto& t) { t.coverScreen(); },
                                                    [](auto& t) {
                                                        // Clearing the front window is noticed only at the
                                                        // next app switch.
                                                        t.frontWindows.clear();
                                                        t.appSwitch();
                                                    }},
                                           HeldCase{"LeavingFullScreen", [](auto& t) { t.coverScreen(); },
                                                    [](auto& t) {
                                                        // The same app, now maximized below the panel,
                                                        // counts as having left full screen once the front
                                                        // window change is reported.
                                                        t.maximize();
                                                        t.frontWindowChanged();
                                                    }},
                                           HeldCase{"Busy", [](auto& t) { t.busy = true; },
                                                    [](auto& t) {
                                                        // Busy, too, is looked at again only at an app
                                                        // switch.
                                                        t.busy = false;
                                                        t.appSwitch();
                                                    }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NotchControllerTest, AFullScreenAppHidesThePillAndSaysSoOnce) {
    // The second switch with the same full-screen window changes nothing, so the hiding is logged
    // once; once the window is gone and the app switches, the pill shows again.
    controller->start();
    coverScreen();
    appSwitch();
    appSwitch();
    EXPECT_FALSE(panel().isVisible());
    EXPECT_EQ(lines("Pill hidden (full-screen app)"), 1);
    frontWindows.clear();
    appSwitch();
    EXPECT_TRUE(panel().isVisible());
}

TEST_F(NotchControllerTest, AMaximizedAppKeepsThePillAndItsReminders) {
    // A maximized window leaves the pill up, so the reminder becomes current at once.
    maximize();
    controller->start();
    const Reminder reminder = testing::sampleSwapReminder();
    controller->showReminder(reminder);
    EXPECT_TRUE(panel().isVisible());
    EXPECT_EQ(controller->reminder().current(), reminder);

    // The same app goes full screen: what it showed is held until it leaves.
    coverScreen();
    frontWindowChanged();
    EXPECT_FALSE(panel().isVisible());
    EXPECT_EQ(controller->reminder().held(), reminder);
    EXPECT_EQ(lines("Pill hidden (full-screen app)"), 1);
    maximize();
    frontWindowChanged();
    EXPECT_TRUE(panel().isVisible());
    EXPECT_EQ(controller->reminder().current(), reminder);
}

TEST_F(NotchControllerTest, APayoffWaitsBehindAReminderAndGivesWayToOne) {
    controller->start();
    const Reminder reminder = testing::sampleSwapReminder();
    controller->showReminder(reminder);
    controller->showPayoff(samplePayoff());
    // A payoff arriving while a reminder is up is held, and the reason is logged once.
    EXPECT_EQ(controller->payoff().held(), samplePayoff());
    EXPECT_EQ(lines("Restart payoff held until the pill can interrupt and no reminder is up"), 1);

    // Dismissing the reminder lets the payoff through: reported shown once and announced at medium
    // priority.
    controller->reminder().dismiss();
    EXPECT_EQ(controller->payoff().current(), samplePayoff());
    EXPECT_THAT(payoffsShown, ElementsAre(samplePayoff()));
    EXPECT_EQ(state(), NotchState{NotchState::Payoff{samplePayoff()}});
    EXPECT_EQ(announcer.said.back().second, AnnouncementPriority::medium);

    // A reminder now takes the payoff's place, and the payoff is not kept.
    controller->showReminder(reminder);
    EXPECT_FALSE(controller->payoff().current());
    EXPECT_FALSE(controller->payoff().held());
    EXPECT_EQ(state(), NotchState{NotchState::Banner{reminder}});
}

// Entering the shape schedules the expansion rather than opening at once; after the expand delay
// the hover panel opens and takes keys, and after leaving plus the collapse grace it folds back to
// resting and gives keys up.
TEST_F(NotchControllerTest, ThePointerOnTheShapeExpandsAfterTheDelayAndLeavingCollapses) {
    controller->start();
    pointerOnShape(true);
    EXPECT_FALSE(controller->hover().isExpanded());
    tasks.advance(tuning.expandDelay());
    EXPECT_EQ(state(), NotchState{NotchState::HoverPanel{}});
    EXPECT_TRUE(panel().acceptsKey());

    pointerOnShape(false);
    tasks.advance(tuning.collapseGrace());
    EXPECT_EQ(state(), NotchState{NotchState::Resting{}});
    EXPECT_FALSE(panel().acceptsKey());
}

// In glance style the reminder first shows as a glance; hovering opens it into the reminder panel
// with the open spring, and leaving folds it back to the glance with the close spring.
TEST_F(NotchControllerTest, GlanceOpensUnderThePointerAndFoldsBack) {
    style = ReminderStyle::glance;
    controller->start();
    const Reminder reminder = testing::sampleSwapReminder();
    controller->showReminder(reminder);
    EXPECT_EQ(state(), NotchState{NotchState::Glance{reminder}});
    pointerOnShape(true);
    tasks.advance(tuning.expandDelay());
    EXPECT_EQ(state(), NotchState{NotchState::ReminderPanel{reminder}});
    EXPECT_EQ(controller->model().animation(), Motion(tuning.openAnimation()));
    // Under the pointer the reminder's time stands still.
    EXPECT_FALSE(controller->reminder().isCountingDown());
    pointerOnShape(false);
    tasks.advance(tuning.collapseGrace());
    EXPECT_EQ(state(), NotchState{NotchState::Glance{reminder}});
    EXPECT_EQ(controller->model().animation(), Motion(tuning.closeAnimation()));
}

TEST_F(NotchControllerTest, EscapeClosesOnlyWhatIsOpen) {
    // Resting, there is nothing to close, so escape is passed on; with a reminder and a hello both
    // up, one escape takes away both.
    controller->start();
    EXPECT_FALSE(pressEscape()); // resting: passed on
    controller->showReminder(testing::sampleSwapReminder());
    controller->showHello();
    EXPECT_TRUE(pressEscape());
    EXPECT_FALSE(controller->reminder().current());
    EXPECT_FALSE(controller->hello().current());
    EXPECT_EQ(state(), NotchState{NotchState::Resting{}});
    EXPECT_FALSE(pressEscape());
}

TEST_F(NotchControllerTest, EscapeOnAReminderLetsThePayoffBehindItShow) {
    controller->start();
    controller->showReminder(testing::sampleSwapReminder());
    controller->showPayoff(samplePayoff());
    ASSERT_EQ(controller->payoff().held(), samplePayoff());
    // The held payoff is promoted by the escape just as by a dismissal.
    EXPECT_TRUE(pressEscape());
    EXPECT_FALSE(controller->reminder().current());
    // The payoff shows once per boot: it comes now that the reminder is gone, not counted as seen and dropped.
    EXPECT_EQ(controller->payoff().current(), samplePayoff());
    EXPECT_THAT(payoffsShown, ElementsAre(samplePayoff()));
    EXPECT_EQ(state(), NotchState{NotchState::Payoff{samplePayoff()}});
}

TEST_F(NotchControllerTest, AClickOnTheRestingLineOpensAtOnce) {
    // A left press on the resting shape opens the panel at once, with no hover task queued; once
    // open, a press is left to the card.
    controller->start();
    EXPECT_TRUE(press(Qt::LeftButton));
    EXPECT_EQ(state(), NotchState{NotchState::HoverPanel{}});
    EXPECT_TRUE(panel().acceptsKey());
    EXPECT_EQ(tasks.pendingCount(), 0U); // no hover delay
    EXPECT_FALSE(press(Qt::LeftButton)); // on the open panel, the click belongs to the card
}

TEST_F(NotchControllerTest, ASecondaryClickOpensTheMenuAndHoldsTheNotchOpen) {
    controller->start();
    pointerOnShape(true);
    tasks.advance(tuning.expandDelay());
    bool heldWhileOpen = false;
    // The harness runs this while the menu is up: the pointer leaves the shape and a whole grace
    // passes, yet the notch must stay open because the menu holds it.
    whileMenuOpen = [&] {
        heldWhileOpen = controller->hover().isHeld();
        cursor = QPoint(-1000, -1000); // over the menu, off the shape
        pointerOnShape(false);
        tasks.advance(tuning.collapseGrace());
    };
    // A control-click counts as a secondary click and opens the menu; the press is kept by the
    // controller.
    EXPECT_TRUE(press(Qt::LeftButton, Qt::ControlModifier));
    EXPECT_TRUE(heldWhileOpen);
    // After the menu closes no menu is open, exactly one was shown, and the hold is released.
    EXPECT_EQ(menuOpen, nullptr);
    ASSERT_EQ(menus.size(), 1U);
    EXPECT_EQ(state(), NotchState{NotchState::HoverPanel{}}); // stayed open while the menu was
    EXPECT_FALSE(controller->hover().isHeld());
    // The pointer was looked at once the menu closed: it is gone, so the notch folds after the grace.
    tasks.advance(tuning.collapseGrace());
    EXPECT_EQ(state(), NotchState{NotchState::Resting{}});
}

// Held, not shown behind the menu: it counts as shown, and its time starts, only once the menu closed, however
// long the menu stayed open and whatever rechecked meanwhile.
TEST_F(NotchControllerTest, AReminderWaitsForTheGearsMenuToCloseBeforeItReplacesTheCard) {
    controller->start();
    pointerOnShape(true);
    tasks.advance(tuning.expandDelay());
    ASSERT_EQ(state(), NotchState{NotchState::HoverPanel{}});
    // QPointer turns null if the card is deleted, which is what keptWhileOpen checks.
    QPointer<NotchContent> open = controller->view().content();
    // The card counts only once it has grown in and become visible.
    ASSERT_TRUE(testing::waitUntil([&] { return open->isVisible(); })); // once it has grown in
    const Reminder reminder = testing::sampleSwapReminder();
    bool keptWhileOpen = false;
    bool heldWhileOpen = false;
    whileMenuOpen = [&] {
        // Inside the menu: the reminder arrives, the front window is rechecked, deferred deletes
        // are flushed and more than the reminder's duration passes; none of these may show the
        // reminder, count it shown or delete the open card.
        controller->showReminder(reminder);
        frontWindowChanged(); // a check of the app in front while the menu is open
        // The menu's own event loop deletes what was let go meanwhile: the gear's card must not be.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        keptWhileOpen = open && open == controller->view().content();
        heldWhileOpen = shown.empty() && controller->reminder().held() == reminder;
        tasks.advance(tuning.reminderDuration() + 1);
    };
    // The gear click opens the app menu, and the callback above runs while it is up.
    ASSERT_TRUE(clickGear(panel()));
    ASSERT_EQ(menus.size(), 1U);
    EXPECT_TRUE(keptWhileOpen);
    EXPECT_TRUE(heldWhileOpen);
    EXPECT_THAT(shown, ElementsAre(reminder));
    EXPECT_EQ(state(), NotchState{NotchState::Banner{reminder}});
    ASSERT_NE(controller->view().content(), nullptr);
    // After the menu closed the card became a reminder banner.
    EXPECT_NE(qobject_cast<ReminderBanner*>(controller->view().content()->card()), nullptr);
    pointerOnShape(false);
    // Just short of its duration after the pointer left, the reminder is still up, so its time
    // started only once the menu closed.
    tasks.advance(tuning.reminderDuration() - 1);
    EXPECT_TRUE(controller->reminder().current());
}

// A reminder already up when the app menu opens stays up under it, whatever rechecks meanwhile.
TEST_F(NotchControllerTest, AReminderUpWhenTheAppMenuOpensStaysUp) {
    controller->start();
    const Reminder reminder = testing::sampleSwapReminder();
    controller->showReminder(reminder);
    ASSERT_THAT(shown, ElementsAre(reminder));
    bool upWhileOpen = false;
    // A front window change while the right-click menu is up must not take the reminder away or
    // show it again.
    whileMenuOpen = [&] {
        frontWindowChanged();
        upWhileOpen = controller->reminder().current() == reminder;
    };
    EXPECT_TRUE(press(Qt::RightButton));
    ASSERT_EQ(menus.size(), 1U);
    EXPECT_TRUE(upWhileOpen);
    EXPECT_EQ(controller->reminder().current(), reminder);
    EXPECT_THAT(shown, ElementsAre(reminder)); // once
}

TEST_F(NotchControllerTest, AFailedRestartOpensThePanelOnTheProblem) {
    controller->start();
    controller->showReminder(testing::sampleSwapReminder());
    // A refused restart takes the reminder away at once; the panel opens on the problem only
    // later, so the test waits for it, and the refusal is not counted as a restart the user chose.
    restartStatus = RestartStatus::notPermitted;
    controller->actions().restart(true);
    EXPECT_FALSE(controller->reminder().current()); // taken away at once
    EXPECT_EQ(state(), NotchState{NotchState::Resting{}});
    ASSERT_TRUE(testing::waitUntil([&] { return state() == NotchState{NotchState::HoverPanel{}}; }));
    EXPECT_EQ(restarter.problem(), SystemRestart::Problem{SystemRestart::NotPermitted{}});
    EXPECT_EQ(restartsChosen, 0);
    // Closing the panel clears the problem.
    controller->hover().setExpanded(false);
    EXPECT_FALSE(restarter.problem());

    // With the status reset, the next restart goes through and is counted, and the notch stays
    // resting.
    restartStatus = 0;
    controller->actions().restart(false);
    ASSERT_TRUE(testing::waitUntil([&] { return restartsChosen == 1; }));
    EXPECT_EQ(state(), NotchState{NotchState::Resting{}});
}

// The restart asks the apps to close: the panel comes back once, saying which it waits for; when it gives
// up, the panel names the app that kept its window open.
TEST_F(NotchControllerTest, ARestartThatWaitsForAppsShowsThemThenTheOneThatStayed) {
    // Held restarts stay pending, so the test itself reports waiting, sending and finishing
    // through the recorded requests.
    holdsRestarts = true;
    controller->start();
    controller->actions().restart(true);
    ASSERT_TRUE(testing::waitUntil([&] { return heldRestarts.requests.size() == 1; }));
    EXPECT_EQ(state(), NotchState{NotchState::Resting{}});
    // A waiting list opens the panel with the waiting message naming the app.
    heldRestarts.requests[0].waiting({QStringLiteral("Text Editor")});
    ASSERT_TRUE(testing::waitUntil([&] { return state() == NotchState{NotchState::HoverPanel{}}; }));
    const auto row = [&]() -> NotchActionRow* {
        auto* hover = panel().findChild<HoverPanel*>();
        return hover != nullptr ? &hover->actionRow() : nullptr;
    };
    ASSERT_TRUE(
        testing::waitUntil([&] { return row() != nullptr && row()->shownMessage() == MessageLine::restartWaiting; }));
    EXPECT_TRUE(row()->messageText().startsWith(QStringLiteral("Waiting for Text Editor to close")));
    // Cancel reaches the pending request once.
    controller->actions().cancelRestart();
    EXPECT_EQ(heldRestarts.cancels, 1);

    // Folded by the user, it stays folded while the list changes.
    controller->hover().setExpanded(false);
    heldRestarts.requests[0].waiting({QStringLiteral("Text Editor"), QStringLiteral("Terminal")});
    QCoreApplication::processEvents();
    EXPECT_EQ(state(), NotchState{NotchState::Resting{}});

    // Giving up with an app still open opens the panel again, now naming that app; nothing counts
    // as a restart chosen.
    heldRestarts.requests[0].finished({RestartStatus::appsStillOpen, {QStringLiteral("Text Editor")}, false});
    ASSERT_TRUE(testing::waitUntil([&] { return state() == NotchState{NotchState::HoverPanel{}}; }));
    ASSERT_TRUE(
        testing::waitUntil([&] { return row() != nullptr && row()->shownMessage() == MessageLine::restartProblem; }));
    EXPECT_TRUE(row()->messageText().startsWith(QStringLiteral("Text Editor kept a window open")));
    EXPECT_EQ(restartsChosen, 0);
}

// Once the last app closed, the request goes out and may wait minutes on a password prompt: the panel stops
// naming apps and no longer offers a Cancel that could not stop it.
TEST_F(NotchControllerTest, OnceTheRequestGoesOutThePanelNoLongerWaitsOrOffersCancel) {
    holdsRestarts = true;
    controller->start();
    controller->actions().restart(true);
    ASSERT_TRUE(testing::waitUntil([&] { return heldRestarts.requests.size() == 1; }));
    heldRestarts.requests[0].waiting({QStringLiteral("Text Editor")});
    const auto row = [&]() -> NotchActionRow* {
        auto* hover = panel().findChild<HoverPanel*>();
        return hover != nullptr ? &hover->actionRow() : nullptr;
    };
    ASSERT_TRUE(
        testing::waitUntil([&] { return row() != nullptr && row()->shownMessage() == MessageLine::restartWaiting; }));
    EXPECT_NE(row()->button(RowButton::Kind::cancelWaiting), nullptr);

    // Once the request is sending, Cancel disappears, and calling cancel no longer reaches the
    // request, which keeps restarting.
    heldRestarts.requests[0].sending();
    ASSERT_TRUE(
        testing::waitUntil([&] { return row() != nullptr && row()->shownMessage() != MessageLine::restartWaiting; }));
    EXPECT_EQ(row()->button(RowButton::Kind::cancelWaiting), nullptr);
    controller->actions().cancelRestart();
    EXPECT_EQ(heldRestarts.cancels, 0);
    EXPECT_TRUE(restarter.isRestarting());

    // An empty finished result completes the restart and counts it as chosen.
    heldRestarts.requests[0].finished({});
    ASSERT_TRUE(testing::waitUntil([&] { return restartsChosen == 1; }));
}

// A second press while a restart is under way is no refusal: nothing opens, and nothing more is asked.
TEST_F(NotchControllerTest, ARestartAlreadyUnderWayIsNoRefusal) {
    holdsRestarts = true;
    controller->start();
    controller->actions().restart(true);
    ASSERT_TRUE(testing::waitUntil([&] { return heldRestarts.requests.size() == 1; }));
    // The second press must not be treated as a refusal: several turns of the event loop leave the
    // notch resting and no second request is made.
    controller->actions().restart(true);
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(state(), NotchState{NotchState::Resting{}});
    EXPECT_EQ(heldRestarts.requests.size(), 1U);
    // Finishing the one held request counts it as chosen, and the notch stays resting.
    heldRestarts.finish({});
    ASSERT_TRUE(testing::waitUntil([&] { return restartsChosen == 1; }));
    EXPECT_EQ(state(), NotchState{NotchState::Resting{}});
}

TEST_F(NotchControllerTest, SnoozingReachesTheSchedulerTakesTheReminderAwayAndIsAnnounced) {
    controller->start();
    controller->showReminder(testing::sampleSwapReminder());
    // A one-hour snooze reaches the reminder scheduler as now plus 3600 seconds, takes the
    // reminder away and is announced at medium priority.
    controller->actions().snooze(SnoozeOption::oneHour);
    ASSERT_TRUE(reminders->activeSnooze());
    EXPECT_DOUBLE_EQ(reminders->activeSnooze()->until.seconds, clock.now().seconds + 3600);
    EXPECT_FALSE(controller->reminder().current());
    ASSERT_FALSE(announcer.said.empty());
    EXPECT_EQ(announcer.said.back().second, AnnouncementPriority::medium);
    EXPECT_TRUE(announcer.said.back().first.startsWith(QStringLiteral("Snoozed until")));
}

TEST_F(NotchControllerTest, TheUpdaterCountsAsChoosingTheRestart) {
    controller->start();
    controller->showReminder(testing::sampleSwapReminder());
    // Opening the updater counts as choosing the restart and takes the reminder away; opening the
    // history likewise takes a payoff away, and a write-up's URL is passed through unchanged.
    controller->actions().openSoftwareUpdate();
    EXPECT_EQ(updatesOpened, 1);
    EXPECT_EQ(restartsChosen, 1);
    EXPECT_FALSE(controller->reminder().current());

    controller->showPayoff(samplePayoff());
    controller->actions().openHistory();
    EXPECT_EQ(historyOpened, 1);
    EXPECT_FALSE(controller->payoff().current());

    controller->actions().openWriteUp(QUrl(QStringLiteral("https://example.org/defect")));
    EXPECT_THAT(openedUrls, ElementsAre(QUrl(QStringLiteral("https://example.org/defect"))));
}

// Without a software updater there is nothing to open: no Software Update… in a reminder, and nothing counts as a
// restart the user chose.
TEST_F(NotchControllerTest, WithoutAnUpdaterNoUpdateIsOfferedAndNothingIsRecorded) {
    // With no updater, even a suggested update adds no Software Update button and every row hides
    // its install-instead link.
    updaterInstalled = false;
    controller->start();
    Reminder reminder = testing::sampleSwapReminder();
    reminder.update = UpdateOffer::suggested(QStringLiteral("Debian 12.9"));
    controller->showReminder(reminder);
    const auto rows = panel().findChildren<NotchActionRow*>();
    ASSERT_FALSE(rows.empty());
    for (const NotchActionRow* row : rows) {
        EXPECT_EQ(row->button(RowButton::Kind::softwareUpdate), nullptr);
        EXPECT_TRUE(row->installInsteadLink()->isHidden());
    }

    // Asking for the updater then does nothing: nothing is opened or counted, and the reminder
    // stays.
    controller->actions().openSoftwareUpdate();
    EXPECT_EQ(updatesOpened, 0);
    EXPECT_EQ(restartsChosen, 0);
    EXPECT_TRUE(controller->reminder().current());
}

TEST(SurfaceMenu, OffersTheUpdateCheckOnlyWhenTheUpdaterCanCarryItOut) {
    testing::SurfaceHarness harness;
    // The engine is kept by reference after its ownership moves into the updater, so the test can
    // still turn off its checking.
    auto made = std::make_unique<testing::FakeUpdateEngine>(true);
    testing::FakeUpdateEngine& engine = *made;
    AppUpdater updater(std::move(made));
    SurfaceServices services = harness.services();
    services.updater = &updater;
    // The check-for-updates item is visible only while the engine can check; refresh reads that
    // again.
    AppMenu menu(surfaceMenuActions(services, harness.commands()));
    ASSERT_NE(menu.item(AppMenuEntry::checkForUpdates), nullptr);
    EXPECT_TRUE(menu.item(AppMenuEntry::checkForUpdates)->visible);

    engine.canCheck = false;
    menu.refresh();
    EXPECT_FALSE(menu.item(AppMenuEntry::checkForUpdates)->visible);
}

TEST_F(NotchControllerTest, TheHelloComesOnlyWhenTheNotchMayInterrupt) {
    controller->start();
    // A hello the notch cannot show is dropped, not held, and the skip is logged once.
    busy = true;
    controller->showHello();
    EXPECT_FALSE(controller->hello().current());
    EXPECT_FALSE(controller->hello().held()); // never held
    EXPECT_EQ(lines("Hello skipped: the pill can't interrupt"), 1);

    busy = false;
    // Not busy, the hello comes at the pill, is announced at medium priority, and goes by itself
    // after its duration, leaving the notch resting.
    controller->showHello();
    EXPECT_EQ(controller->hello().current(), Hello{WelcomePlace::pill});
    EXPECT_EQ(announcer.said.back(),
              std::pair(QStringLiteral("Tolvenmark is here. Rest the pointer on the pill anytime."),
                        AnnouncementPriority::medium));
    tasks.advance(tuning.helloDuration());
    EXPECT_FALSE(controller->hello().current());
    EXPECT_EQ(state(), NotchState{NotchState::Resting{}});
}

TEST_F(NotchControllerTest, StoppingTakesEverythingAwayButTheHeldReminder) {
    controller->start();
    // Busy, the reminder is held and the payoff with it; stopping drops the payoff but keeps the
    // held reminder.
    busy = true;
    const Reminder reminder = testing::sampleSwapReminder();
    controller->showReminder(reminder);
    controller->showPayoff(samplePayoff());
    controller->stop();
    EXPECT_EQ(controller->reminder().held(), reminder);
    EXPECT_FALSE(controller->payoff().held());
    // After a start while not busy, the reminder kept through the stop becomes current.
    busy = false;
    controller->start();
    EXPECT_EQ(controller->reminder().current(), reminder);
}

} // namespace
} // namespace tolvenmark
