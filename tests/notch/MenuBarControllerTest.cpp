/*
 * Drives MenuBarController through a fake tray icon and the SurfaceHarness. Tray clicks open and
 * close its popover, and reminders, payoffs and the hello are shown, held or dismissed as the
 * tray, its menus, the pointer and the app in front allow. The fixture builds one controller whose
 * status-item factory hands back a FakeStatusItem, keeps a raw pointer to it in tray, and records
 * each reminder the controller reports as shown. Time moves through the harness's tasks. waitUntil
 * spins the event loop for work queued to the main thread. The tables at the end pin the helpers
 * for the icon's ink and the popover's placement.
 */
#include "notch/MenuBarController.h"

#include "SurfaceHarness.h"
#include "fakes/FakeStatusItem.h"
#include "fakes/LogCapture.h"
#include "fakes/PrivateBus.h"
#include "fakes/SettingsPortal.h"
#include "fakes/WaitUntil.h"
#include "notch/MenuBarPopover.h"
#include "notch/MenuBarPopoverView.h"
#include "notch/ReminderCard.h"
#include "notch/StatusItemMark.h"
#include "platform/desktop/AccessibilityPrefs.h"
#include "services/AppMenuAdapter.h"

#include <QAction>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <ostream>

namespace tolvenmark {
namespace {

using ::testing::ElementsAre;

// The log category whose messages lines() counts.
const QString menuBarLog = QStringLiteral("tolvenmark.menubar");

using testing::FakeStatusItem;

RestartPayoff samplePayoff() {
    RestartPayoff payoff;
    payoff.id = "boot-b";
    // 6ULL << 30 is 6 GiB, 6442450944 bytes. Tests compare held and current payoffs to a fresh
    // call, so every call must build the same value.
    payoff.swap = RestartPayoff::Change<std::uint64_t>{6ULL << 30, 0};
    return payoff;
}

class MenuBarControllerTest : public ::testing::Test, protected testing::SurfaceHarness {
protected:
    MenuBarControllerTest() {
        MenuBarController::Dependencies d;
        d.system = system();
        // The controller calls this to make its icon and takes ownership of what it returns; tray
        // only borrows the pointer.
        d.makeStatusItem = [this] {
            auto item = std::make_unique<FakeStatusItem>();
            // x from 700 to 722 near the screen's top. PopoverFrameTable's UnderTheIcon row uses
            // the same rect.
            item->place = QRect(700, 2, 22, 22); // in the top panel of the offscreen screen
            tray = item.get();
            return item;
        };
        // A fixed black ink, so the fixture's icon does not depend on any desktop scheme.
        d.ink = [] { return QColor(Qt::black); };
        controller = std::make_unique<MenuBarController>(services(), commands(), std::move(d));
        // Collects each reminder at the moment the controller counts it as shown, which the
        // held-reminder tests check.
        controller->onReminderShown = [this](const Reminder& reminder) { shown.push_back(reminder); };
    }

    MenuBarPopover& popover() const { return controller->popover(); }
    bool isOpen() const { return popover().isShown(); }
    PopoverContent content() const { return popover().content().content(); }

    // Sends Enter or Leave straight to the popover, in place of moving a real cursor across its
    // edge.
    void pointerInPopover(bool inside) {
        if (inside) {
            QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
            QCoreApplication::sendEvent(&popover(), &enter);
        } else {
            QEvent leave(QEvent::Leave);
            QCoreApplication::sendEvent(&popover(), &leave);
        }
    }

    // Counts captured messages in the menu-bar category that match prefix, so a test can check a
    // message was logged exactly once.
    long lines(const char* prefix) const { return log.count(menuBarLog, QString::fromUtf8(prefix)); }

    testing::LogCapture log;
    FakeStatusItem* tray = nullptr;
    std::unique_ptr<MenuBarController> controller;
    std::vector<Reminder> shown;
};

TEST_F(MenuBarControllerTest, ShowsOnceAndHidesEverything) {
    controller->hide(); // before show: only dismisses and closes
    controller->show();
    // The second show() adds nothing: the log has a single line for it.
    controller->show();
    EXPECT_TRUE(tray->shown);
    EXPECT_EQ(lines("Tray icon shown"), 1);
    ASSERT_NE(tray->contextMenu, nullptr);
    // The tray's own copy of the menu begins with the way to the popover.
    EXPECT_EQ(tray->contextMenu->actions().value(0)->text(), QStringLiteral("Open Tolvenmark"));
    EXPECT_TRUE(tray->toolTip.startsWith(QStringLiteral("Tolvenmark\n")));

    // A primary click on the icon opens the popover; hide() then closes it and hides the icon too.
    tray->click(StatusItem::Click::primary);
    EXPECT_TRUE(isOpen());
    controller->hide();
    EXPECT_FALSE(isOpen());
    EXPECT_FALSE(tray->shown);
}

TEST_F(MenuBarControllerTest, ASecondaryOrControlClickNeverOpensThePopover) {
    controller->show();
    tray->click(StatusItem::Click::secondary);
    EXPECT_FALSE(isOpen());
    tray->click(StatusItem::Click::primary);
    ASSERT_TRUE(isOpen());
    tray->click(StatusItem::Click::secondary);
    EXPECT_FALSE(isOpen()); // it closes, the tray shows its menu

    // A primary click with Control held acts like a secondary one: menus records each menu's
    // position, here the pointer's.
    modifiers = Qt::ControlModifier;
    cursor = QPoint(705, 10);
    tray->click(StatusItem::Click::primary);
    EXPECT_FALSE(isOpen());
    EXPECT_THAT(menus, ElementsAre(QPoint(705, 10))); // the menu at the pointer
    // Any other button does not open the popover either.
    tray->click(StatusItem::Click::other);
    EXPECT_FALSE(isOpen());
}

TEST_F(MenuBarControllerTest, TheUsersPopoverClosesWhenAnotherWindowTakesTheFocus) {
    controller->show();
    tray->click(StatusItem::Click::primary);
    // Focus moves through the window system, so the test waits for it rather than checking at
    // once.
    ASSERT_TRUE(testing::waitUntil([&] { return popover().isActiveWindow(); }));
    QWidget elsewhere;
    elsewhere.show();
    elsewhere.activateWindow();
    // Activating another window closes a popover the user opened.
    ASSERT_TRUE(testing::waitUntil([&] { return !isOpen(); }));
    // The click on the icon that took the focus closed it; it does not open it again.
    tray->click(StatusItem::Click::primary);
    EXPECT_FALSE(isOpen());
    tray->click(StatusItem::Click::primary);
    EXPECT_TRUE(isOpen());

    // Escape closes it too.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&popover(), &escape);
    EXPECT_FALSE(isOpen());
}

TEST_F(MenuBarControllerTest, ReopeningStartsTheCardAnewButAReminderDoesNot) {
    controller->show();
    tray->click(StatusItem::Click::primary);
    // Each opening by the user counts one generation: the second click closed it, and the third
    // made generation 2.
    EXPECT_EQ(controller->model().generation(), 1);
    EXPECT_EQ(popover().opening(), MenuBarPopover::Opening::byUser);
    tray->click(StatusItem::Click::primary);
    EXPECT_FALSE(isOpen());
    tray->click(StatusItem::Click::primary);
    EXPECT_EQ(controller->model().generation(), 2);

    // A reminder while the user has it open: it stays open and switches to the banner.
    const Reminder reminder = testing::sampleSwapReminder();
    controller->showReminder(reminder);
    EXPECT_TRUE(isOpen());
    // The generation stays 2, because a reminder switches the open popover's content without
    // starting a new card.
    EXPECT_EQ(controller->model().generation(), 2);
    EXPECT_EQ(content(), PopoverContent::reminder);
    EXPECT_THAT(shown, ElementsAre(reminder));
}

// Held, not shown behind the menu: it counts as shown, and its time starts, only once the menu closed, however
// long the menu stayed open and whatever rechecked meanwhile.
TEST_F(MenuBarControllerTest, AReminderWaitsForTheGearsMenuToCloseBeforeItReplacesTheCard) {
    controller->show();
    tray->click(StatusItem::Click::primary);
    ASSERT_EQ(content(), PopoverContent::hoverPanel);
    QPointer<QWidget> open = popover().content().card();
    const Reminder reminder = testing::sampleSwapReminder();
    bool keptWhileOpen = false;
    bool heldWhileOpen = false;
    // whileMenuOpen runs while the gear's menu is up, inside the menu's own event loop.
    whileMenuOpen = [&] {
        controller->showReminder(reminder);
        frontWindowChanged(); // a check of the app in front while the menu is open
        // The menu's own event loop deletes what was let go meanwhile: the gear's card must not be.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        keptWhileOpen = open && open == popover().content().card();
        heldWhileOpen = shown.empty() && controller->reminder().held() == reminder;
        // More than the reminder's duration passes while the menu is open. The reminder must not
        // use it up, since its time has not started.
        tasks.advance(tuning.reminderDuration() + 1);
    };
    // clickGear opens the gear's menu. Once it returns the menu has closed, and the held reminder
    // has replaced the card.
    ASSERT_TRUE(clickGear(popover()));
    ASSERT_EQ(menus.size(), 1U);
    EXPECT_TRUE(keptWhileOpen);
    EXPECT_TRUE(heldWhileOpen);
    EXPECT_THAT(shown, ElementsAre(reminder));
    EXPECT_TRUE(isOpen());
    EXPECT_EQ(content(), PopoverContent::reminder);
    EXPECT_NE(qobject_cast<ReminderBanner*>(popover().content().card()), nullptr);
    // One tick short of the duration after the menu closed, the reminder is still up, so its time
    // started only then.
    tasks.advance(tuning.reminderDuration() - 1);
    EXPECT_TRUE(controller->reminder().current());
}

// The tray's menu opened by a Control-click: a reminder that comes meanwhile waits for it to close.
TEST_F(MenuBarControllerTest, AReminderWaitsForTheTraysMenuToClose) {
    controller->show();
    const Reminder reminder = testing::sampleSwapReminder();
    bool heldWhileOpen = false;
    whileMenuOpen = [&] {
        controller->showReminder(reminder);
        // While the tray's menu is open, the popover stays closed and nothing counts as shown.
        heldWhileOpen = !isOpen() && shown.empty() && controller->reminder().held() == reminder;
    };
    modifiers = Qt::ControlModifier;
    tray->click(StatusItem::Click::primary);
    ASSERT_EQ(menus.size(), 1U);
    EXPECT_TRUE(heldWhileOpen);
    EXPECT_THAT(shown, ElementsAre(reminder));
    // Once the menu closed, the held reminder opens the popover.
    EXPECT_TRUE(isOpen());
}

// An XEmbed tray pops the icon's menu up itself on a right click: a reminder that comes while it shows is held,
// its time not started, and shows once the menu closed.
TEST_F(MenuBarControllerTest, AReminderWaitsForTheMenuTheTrayPopsUpItself) {
    controller->show();
    QMenu* menu = tray->contextMenu;
    ASSERT_NE(menu, nullptr);
    // The test pops the menu up itself, as an XEmbed tray does, not through the controller.
    menu->popup(QPoint(700, 26));
    ASSERT_TRUE(menu->isVisible());
    const Reminder reminder = testing::sampleSwapReminder();
    controller->showReminder(reminder);
    tasks.advance(tuning.reminderDuration() + 1);
    // A full duration and more passes with the menu up: the reminder is still held, not shown and
    // not expired.
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(controller->reminder().held(), reminder);
    EXPECT_FALSE(isOpen());

    menu->hide();
    // The controller learns of the menu's closing through the event loop, so the test waits for
    // the reminder to show.
    ASSERT_TRUE(testing::waitUntil([&] { return !shown.empty(); }));
    EXPECT_THAT(shown, ElementsAre(reminder));
    EXPECT_TRUE(isOpen());
    tasks.advance(tuning.reminderDuration() - 1);
    EXPECT_TRUE(controller->reminder().current());
}

// A status-notifier host asks for the menu's items before it shows its own copy, and need not say when that
// closes: nothing of ours shows, and nothing is held.
TEST_F(MenuBarControllerTest, AHostReadingTheMenuHoldsNothing) {
    controller->show();
    ASSERT_NE(tray->contextMenu, nullptr);
    // Only aboutToShow is emitted and no menu becomes visible, so the reminder that follows shows
    // at once.
    Q_EMIT tray->contextMenu->aboutToShow();
    const Reminder reminder = testing::sampleSwapReminder();
    controller->showReminder(reminder);
    EXPECT_THAT(shown, ElementsAre(reminder));
    EXPECT_TRUE(isOpen());
}

TEST_F(MenuBarControllerTest, WithoutTheIconsPlaceOnlyAClickOpensAtThePointer) {
    tray->xembed = false; // a status-notifier host tells nobody where the icon is
    // With neither XEmbed nor a place, the controller cannot tell where the icon is.
    tray->place.reset();
    cursor = QPoint(200, 400); // over the user's work
    controller->show();
    controller->showReminder(testing::sampleSwapReminder());
    ASSERT_TRUE(isOpen());
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // With no place, a reminder's popover goes to the top-right of the available area, 4 pixels in
    // from each side, not to the pointer.
    EXPECT_EQ(popover().geometry().topRight(), area.topRight() + QPoint(-4, 4));
    tasks.advance(tuning.reminderDuration());
    ASSERT_FALSE(isOpen());

    tray->click(StatusItem::Click::primary);
    ASSERT_TRUE(isOpen());
    // A click gives the pointer's position, so the popover opens within 5 pixels of it.
    EXPECT_TRUE(popover().geometry().adjusted(-5, -5, 5, 5).contains(cursor)); // by the pointer that clicked
}

TEST_F(MenuBarControllerTest, ARemindersOwnPopoverTakesNoKeyboardAndClosesWithItsTime) {
    controller->show();
    controller->showReminder(testing::sampleSwapReminder());
    ASSERT_TRUE(isOpen());
    EXPECT_EQ(popover().opening(), MenuBarPopover::Opening::byItself);
    // The reminder's popover shows without taking keyboard focus, and its announcement goes out at
    // high priority.
    EXPECT_TRUE(popover().testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_EQ(announcer.said.back().second, AnnouncementPriority::high);
    // After exactly the reminder's duration it closes, and the model drops both the reminder and
    // its shown state.
    tasks.advance(tuning.reminderDuration());
    EXPECT_FALSE(isOpen());
    EXPECT_FALSE(controller->model().reminder());
    EXPECT_FALSE(controller->model().isShown());
}

TEST_F(MenuBarControllerTest, SnoozingFromTheHoverPanelKeepsThePopoverFromABannerClosesIt) {
    controller->show();
    tray->click(StatusItem::Click::primary);
    // Snoozing from the hover panel starts a snooze but leaves the popover open.
    controller->actions().snooze(SnoozeOption::oneHour);
    EXPECT_TRUE(isOpen());
    EXPECT_TRUE(reminders->activeSnooze());

    controller->showReminder(testing::sampleSwapReminder());
    ASSERT_EQ(content(), PopoverContent::reminder);
    // Snoozing from the reminder banner closes the popover and ends the current reminder.
    controller->actions().snooze(SnoozeOption::tomorrow);
    EXPECT_FALSE(isOpen());
    EXPECT_FALSE(controller->reminder().current());
}

TEST_F(MenuBarControllerTest, APayoffHeldBehindAReminderIsOfferedAgainAfterClosing) {
    controller->show();
    controller->showReminder(testing::sampleSwapReminder());
    // A reminder is up, so the payoff is held, with one log line saying why.
    controller->showPayoff(samplePayoff());
    EXPECT_EQ(controller->payoff().held(), samplePayoff());
    EXPECT_EQ(lines("Restart payoff held until the tray is showing and no reminder is up"), 1);

    tray->click(StatusItem::Click::primary); // closes
    EXPECT_FALSE(isOpen());
    EXPECT_FALSE(controller->payoff().current()); // in the next main-thread task
    // Spinning the event loop lets the queued payoff through, and it reopens the popover on its
    // own content.
    ASSERT_TRUE(testing::waitUntil([&] { return controller->payoff().current().has_value(); }));
    EXPECT_TRUE(isOpen());
    EXPECT_EQ(content(), PopoverContent::payoff);
}

TEST_F(MenuBarControllerTest, NoHelloWithoutATray) {
    // An unavailable tray cannot show a hello, so the hello is skipped and logged, and a reminder
    // is held.
    tray->available = false;
    controller->show();
    controller->showHello();
    EXPECT_FALSE(controller->hello().current());
    EXPECT_EQ(lines("Hello skipped: the tray icon can't interrupt"), 1);
    controller->showReminder(testing::sampleSwapReminder());
    EXPECT_EQ(lines("Reminder held until the tray is showing"), 1);

    // A tray that comes lets the held reminder through.
    tray->setAvailable(true);
    // setAvailable(true) releases the held reminder by the time it returns, with no further check.
    EXPECT_TRUE(controller->reminder().current());
}

TEST_F(MenuBarControllerTest, AHiddenBarOrAFullScreenAppKeepsRemindersBack) {
    controller->show();
    const Reminder reminder = testing::sampleSwapReminder();
    tray->place.reset(); // the tray tells no place: its bar is hidden
    controller->showReminder(reminder);
    EXPECT_EQ(controller->reminder().held(), reminder);

    tray->place = QRect(700, 2, 22, 22);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // A window sized as a client but covering the whole screen keeps the reminder held after the
    // app switch.
    frontWindows = {{QRectF(screen), FrontWindow::Sizing::client}};
    appSwitch();
    EXPECT_EQ(controller->reminder().held(), reminder);

    frontWindows.clear();
    appSwitch();
    // With the bar's place known and nothing covering the screen, the held reminder shows.
    EXPECT_EQ(controller->reminder().current(), reminder);

    // The app in front goes full screen and leaves it again; a maximized window keeps the tray in view.
    frontWindows = {{QRectF(screen), FrontWindow::Sizing::fullScreen}};
    frontWindowChanged();
    EXPECT_EQ(controller->reminder().held(), reminder);
    frontWindows = {{QRectF(screen), FrontWindow::Sizing::maximized}};
    frontWindowChanged();
    EXPECT_EQ(controller->reminder().current(), reminder);

    // A host that tells no place at all never counts as a hidden bar.
    controller->reminder().dismiss();
    tray->xembed = false;
    tray->place.reset();
    controller->showReminder(reminder);
    EXPECT_EQ(controller->reminder().current(), reminder);
}

TEST_F(MenuBarControllerTest, ThePointerPausesTheReminderAndTheHelloButNotThePayoff) {
    controller->show();
    controller->showHello();
    ASSERT_TRUE(controller->hello().current());
    pointerInPopover(true);
    // Hovering the popover stops the hello's countdown, and leaving it starts the countdown again.
    EXPECT_FALSE(controller->hello().isCountingDown());
    pointerInPopover(false);
    EXPECT_TRUE(controller->hello().isCountingDown());
    controller->hello().dismiss();

    controller->showPayoff(samplePayoff());
    ASSERT_TRUE(controller->payoff().current());
    pointerInPopover(true);
    // The payoff keeps counting down under the pointer.
    EXPECT_TRUE(controller->payoff().isCountingDown());
    pointerInPopover(false);

    controller->showReminder(testing::sampleSwapReminder());
    pointerInPopover(true);
    EXPECT_FALSE(controller->reminder().isCountingDown());
}

TEST_F(MenuBarControllerTest, AFailedRestartOpensThePopoverAgainOnTheProblem) {
    controller->show();
    tray->click(StatusItem::Click::primary);
    // With a status of -1, the restart ends in SystemRestart::Failed{-1}, as the problem check
    // below shows.
    restartStatus = -1;
    controller->actions().restart(true);
    // Choosing restart closes the popover first. After the failure it reopens on the hover panel,
    // and no restart counts as chosen.
    EXPECT_FALSE(isOpen());
    ASSERT_TRUE(testing::waitUntil([&] { return isOpen(); }));
    EXPECT_EQ(restarter.problem(), SystemRestart::Problem{SystemRestart::Failed{-1}});
    EXPECT_EQ(content(), PopoverContent::hoverPanel);
    EXPECT_EQ(restartsChosen, 0);
}

TEST_F(MenuBarControllerTest, ARestartThatWaitsForAppsOpensThePopoverOnThemAndAnotherPressIsNoRefusal) {
    holdsRestarts = true;
    controller->show();
    tray->click(StatusItem::Click::primary);
    controller->actions().restart(true);
    EXPECT_FALSE(isOpen());
    // heldRestarts collects the requests for the test to answer, so the first press leaves exactly
    // one.
    ASSERT_TRUE(testing::waitUntil([&] { return heldRestarts.requests.size() == 1; }));
    controller->actions().restart(true); // a second press while the first is under way
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
    }
    EXPECT_FALSE(isOpen());
    // The second press adds no request and opens nothing, so it is not taken as a refusal of the
    // first.
    EXPECT_EQ(heldRestarts.requests.size(), 1U);

    // Reporting an app that is still open reopens the popover on the hover panel, where restarter
    // lists it.
    heldRestarts.requests[0].waiting({QStringLiteral("Text Editor")});
    ASSERT_TRUE(testing::waitUntil([&] { return isOpen(); }));
    EXPECT_EQ(content(), PopoverContent::hoverPanel);
    EXPECT_EQ(restarter.waitingFor(), QStringList{QStringLiteral("Text Editor")});
    // Finishing with no apps left lets the restart through, counted once in restartsChosen.
    heldRestarts.finish({});
    ASSERT_TRUE(testing::waitUntil([&] { return restartsChosen == 1; }));
}

TEST_F(MenuBarControllerTest, TheIconIsDrawnAgainOnlyWhenTheLevelChanges) {
    const int drawn = tray->icons;
    tuning.setReadingsOverride(HealthSnapshot{}); // still green
    QCoreApplication::processEvents();
    // An unchanged level redraws nothing.
    EXPECT_EQ(tray->icons, drawn);
    HealthSnapshot critical;
    critical.memoryPressure = MemoryPressure::critical;
    tuning.setReadingsOverride(critical);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    // Critical pressure turns the level red. The icon is drawn exactly once more, and the reason's
    // headline ends the tooltip.
    EXPECT_EQ(controller->iconLevel(), HealthLevel::red);
    EXPECT_EQ(tray->icons, drawn + 1);
    EXPECT_TRUE(tray->toolTip.endsWith(HealthReason{HealthReason::CriticalPressure{}}.headline()));
}

// Whether the glyph of the icon, at 22 pixels, is drawn in `ink`.
bool glyphIn(const QIcon& icon, const QColor& ink) {
    const QImage image = icon.pixmap(22, 22).toImage();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Only near-opaque pixels count, so the glyph's blended edge pixels do not decide the
            // match.
            if (pixel.alpha() > 200 && pixel.rgb() == ink.rgb()) {
                return true;
            }
        }
    }
    return false;
}

TEST_F(MenuBarControllerTest, TheIconTakesTheTraysInkElseTheDesktopsSchemeAndFollowsBoth) {
    testing::PrivateBus bus;
    ASSERT_TRUE(bus.isRunning()) << qPrintable(bus.error());
    // The fake portal answers color-scheme with 2 (prefer light), which AccessibilityPrefs reads
    // as light, as the wait below confirms.
    testing::DBusMock* portal = testing::startSettingsPortal(bus, testing::colorSchemeAnswer(2));
    ASSERT_NE(portal, nullptr) << qPrintable(bus.error());
    AccessibilityPrefs prefs(bus.connection());
    prefs.start();
    ASSERT_TRUE(testing::waitUntil([&] { return prefs.colorScheme() == ColorScheme::light; }));

    // A copy of the fixture's services pointing at the portal-backed prefs, for this test's own
    // controller.
    SurfaceServices withScheme = services();
    withScheme.accessibility = &prefs;
    MenuBarController::Dependencies d;
    d.system = system();
    FakeStatusItem* item = nullptr;
    d.makeStatusItem = [&item] {
        auto made = std::make_unique<FakeStatusItem>();
        item = made.get();
        return made;
    };
    MenuBarController bar(withScheme, commands(), std::move(d));
    const QColor darkInk(28, 28, 30);
    // With no tray colour yet, a light scheme gives the dark ink (28, 28, 30).
    EXPECT_TRUE(glyphIn(item->icon, darkInk)); // a light desktop: a light panel

    const QColor trayInk(200, 220, 255);
    // A foreground colour from the tray wins over the scheme, and clearing it falls back to the
    // scheme's ink.
    item->setForeground(trayInk);
    EXPECT_TRUE(testing::waitUntil([&] { return glyphIn(item->icon, trayInk); }));
    item->setForeground(std::nullopt);
    EXPECT_TRUE(testing::waitUntil([&] { return glyphIn(item->icon, darkInk); }));

    const int drawn = item->icons;
    // Switching the portal's color-scheme to 1 (prefer dark) redraws the icon exactly once, in
    // white.
    ASSERT_TRUE(testing::portalSettingChanged(*portal, QStringLiteral("org.freedesktop.appearance"),
                                              QStringLiteral("color-scheme"), 1u));
    EXPECT_TRUE(testing::waitUntil([&] { return glyphIn(item->icon, Qt::white); }));
    EXPECT_EQ(item->icons, drawn + 1);
}

struct InkCase {
    const char* name;
    // nullopt when the tray tells no colour or the desktop states no scheme.
    std::optional<QColor> tray;
    std::optional<ColorScheme> scheme;
    QColor ink;
};

void PrintTo(const InkCase& c, std::ostream* out) {
    *out << c.name;
}

class StatusItemInkTable : public ::testing::TestWithParam<InkCase> {};

TEST_P(StatusItemInkTable, TheTraysColourFirstThenTheScheme) {
    // The tray's colour wins. Failing that, a light scheme gives (28, 28, 30), and a dark scheme
    // or none gives white.
    EXPECT_EQ(statusItemInk(GetParam().tray, GetParam().scheme), GetParam().ink);
}

INSTANTIATE_TEST_SUITE_P(Inks, StatusItemInkTable,
                         ::testing::Values(InkCase{"TheTraysColourWinsOnALightDesktop", QColor(230, 230, 230),
                                                   ColorScheme::light, QColor(230, 230, 230)},
                                           InkCase{"TheTraysColourWinsOnADarkDesktop", QColor(20, 20, 20),
                                                   ColorScheme::dark, QColor(20, 20, 20)},
                                           InkCase{"LightDesktop", std::nullopt, ColorScheme::light,
                                                   QColor(28, 28, 30)},
                                           InkCase{"DarkDesktop", std::nullopt, ColorScheme::dark, QColor(Qt::white)},
                                           InkCase{"NoPreference", std::nullopt, std::nullopt, QColor(Qt::white)}),
                         [](const auto& info) { return std::string(info.param.name); });

struct FrameCase {
    const char* name;
    // Empty when the tray tells no place; the rows with a place leave pointer at its default.
    std::optional<QRect> icon;
    QPoint pointer;
    QRect expected;
};

void PrintTo(const FrameCase& c, std::ostream* out) {
    *out << c.name;
}

class PopoverFrameTable : public ::testing::TestWithParam<FrameCase> {};

TEST_P(PopoverFrameTable, UnderOrAboveTheIconAndOnScreen) {
    const QRect screen(0, 0, 1280, 800);
    // UnderTheIcon: the icon's centre x of 711 less half of 330 gives 546, and the top at 28 is 4
    // below the icon's lower edge at 24. An icon at 776 puts the frame above it: 776 − 4 − 400 =
    // 372. Near either edge the frame is kept on screen, at 1280 − 330 = 950 on the right and 0 on
    // the left.
    EXPECT_EQ(popoverFrame(QSize(330, 400), GetParam().icon, GetParam().pointer, screen), GetParam().expected);
}

// Without a place, the frame's top sits 5 below the pointer (15 for 10). Low down, its bottom ends
// 4 above the pointer (790 − 4 − 400 = 386).
INSTANTIATE_TEST_SUITE_P(
    Places, PopoverFrameTable,
    ::testing::Values(FrameCase{"UnderTheIcon", QRect(700, 2, 22, 22), {}, QRect(546, 28, 330, 400)},
                      FrameCase{"AboveAnIconAtTheBottom", QRect(700, 776, 22, 22), {}, QRect(546, 372, 330, 400)},
                      FrameCase{"KeptInsideOnTheRight", QRect(1250, 2, 22, 22), {}, QRect(950, 28, 330, 400)},
                      FrameCase{"KeptInsideOnTheLeft", QRect(4, 2, 22, 22), {}, QRect(0, 28, 330, 400)},
                      FrameCase{"AtThePointerWithoutAPlace", std::nullopt, QPoint(900, 10), QRect(736, 15, 330, 400)},
                      FrameCase{"AboveThePointerLowDown", std::nullopt, QPoint(900, 790), QRect(736, 386, 330, 400)}),
    [](const auto& info) { return std::string(info.param.name); });

struct CornerCase {
    const char* name;
    // The screen minus its panels; an empty rect when it is unknown.
    QRect workArea;
    QPoint topLeft;
};

void PrintTo(const CornerCase& c, std::ostream* out) {
    *out << c.name;
}

class CornerFrameTable : public ::testing::TestWithParam<CornerCase> {};

TEST_P(CornerFrameTable, InTheWorkAreasCornerByThePanels) {
    const QRect screen(0, 0, 1280, 800);
    // x keeps 4 pixels from the work area's right edge: 1280 − 330 − 4 = 946. y is 4 below a top
    // panel (27 + 4 = 31), or 4 above a bottom one (760 − 400 − 4 = 356), and the top wins when
    // there are both. A left panel gives x 48 + 4 = 52, and a right panel gives 1232 − 330 − 4 =
    // 898. No panel, or an unknown work area, gives (946, 4).
    EXPECT_EQ(cornerFrame(QSize(330, 400), screen, GetParam().workArea), QRect(GetParam().topLeft, QSize(330, 400)));
}

INSTANTIATE_TEST_SUITE_P(Corners, CornerFrameTable,
                         ::testing::Values(CornerCase{"TopPanel", QRect(0, 27, 1280, 773), QPoint(946, 31)},
                                           CornerCase{"BottomPanel", QRect(0, 0, 1280, 760), QPoint(946, 356)},
                                           CornerCase{"PanelsAtTopAndBottom", QRect(0, 27, 1280, 733), QPoint(946, 31)},
                                           CornerCase{"LeftPanel", QRect(48, 0, 1232, 800), QPoint(52, 4)},
                                           CornerCase{"RightPanel", QRect(0, 0, 1232, 800), QPoint(898, 4)},
                                           CornerCase{"NoPanelKeepsRoom", QRect(0, 0, 1280, 800), QPoint(946, 4)},
                                           CornerCase{"UnknownWorkArea", QRect(), QPoint(946, 4)}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tolvenmark
