// The menu-bar controller's popover: clicks on the icon, opening and closing, the pointer in it, and what
// each presenter's change sets off.
#include "actions/SystemRestart.h"
#include "notch/MenuBarController.h"
#include "notch/MenuBarPopover.h"
#include "notch/MenuBarPopoverView.h"
#include "panel/kit/Announcer.h"
#include "services/AppMenuAdapter.h"
#include "support/Log.h"

#include <QLocale>
#include <QMenu>
#include <utility>

namespace tolvenmark {

void MenuBarController::showReminder(const Reminder& reminder) {
    m_reminder.show(reminder);
    if (m_reminder.held() == reminder) {
        qCInfo(logMenuBar, "Reminder held until the tray is showing");
    }
}

void MenuBarController::showPayoff(const RestartPayoff& payoff) {
    m_payoff.show(payoff);
    if (m_payoff.held() == payoff) {
        qCInfo(logMenuBar, "Restart payoff held until the tray is showing and no reminder is up");
    }
}

void MenuBarController::showHello() {
    if (!canInterrupt()) {
        qCInfo(logMenuBar, "Hello skipped: the tray icon can't interrupt");
        return;
    }
    m_hello.show(Hello{WelcomePlace::menuBar});
}

void MenuBarController::clearHeldReminder() {
    m_reminder.clearHeld();
}

void MenuBarController::statusItemClicked(StatusItem::Click click) {
    switch (click) {
    case StatusItem::Click::secondary:
        closePopover(); // the tray opens the menu itself
        return;
    case StatusItem::Click::primary:
        if (m_system.modifiers().testFlag(Qt::ControlModifier)) {
            closePopover();
            popUpMenu(*trayMenu().menu(), m_system.cursor());
            recheckHeld();
        } else if (m_popover->isShown()) {
            closePopover();
        } else if (!closedByThisClick()) {
            showPopover(false, true);
        }
        return;
    case StatusItem::Click::other:
        return;
    }
}

bool MenuBarController::closedByThisClick() {
    // A click on the icon can take the focus from the open popover just before the click itself arrives: then
    // the click has closed it already and must not open it again.
    const std::optional<double> lostFocusAt = std::exchange(m_lostFocusAt, std::nullopt);
    return lostFocusAt && m_system.now() - *lostFocusAt < clickAfterFocusLoss;
}

void MenuBarController::showPopover(bool keepProblem, bool byUser) {
    if (!m_isOn || m_popover->isShown()) {
        return;
    }
    if (!keepProblem) {
        m_services.restarter.setProblem(std::nullopt);
    }
    m_model.raiseGeneration(); // the card starts anew: a scrub or a confirmation in progress is gone
    m_model.setShown(true);
    m_popover->open(byUser ? MenuBarPopover::Opening::byUser : MenuBarPopover::Opening::byItself,
                    m_statusItem->geometry(), m_system.cursor());
}

void MenuBarController::closePopover() {
    if (m_popover->isShown()) {
        m_popover->close();
    }
}

void MenuBarController::popoverDidClose() {
    if (m_closing) {
        return;
    }
    m_closing = true;
    // Nothing is under the pointer any more: no countdown may stay paused.
    pointerInPopover(false);
    m_reminder.dismiss();
    m_hello.dismiss();
    m_payoff.dismiss();
    m_model.setReminder(std::nullopt);
    m_model.setHello(std::nullopt);
    m_model.setPayoff(std::nullopt);
    m_model.setShown(false);
    m_closing = false;
    // A payoff held while the popover was open is offered again.
    runSoon(this, [this] { m_payoff.recheck(); });
}

void MenuBarController::pointerInPopover(bool inside) {
    // The after-restart banner counts down under the pointer too.
    m_reminder.setPointerInside(inside);
    m_hello.setPointerInside(inside);
}

void MenuBarController::showAppMenu(QPoint at) {
    // The popover's card waits while the menu is open, so that no change deletes the gear under the menu's own
    // event loop.
    m_view->holdContent(true);
    popUpMenu(*appMenu().menu(), at);
    m_view->holdContent(false);
    recheckHeld();
}

void MenuBarController::popUpMenu(QMenu& menu, QPoint at) {
    // A reminder that comes meanwhile is held: shown behind the menu it would count as seen, and could even
    // time out there.
    m_menuOpen = true;
    m_system.popUpMenu(menu, at);
    m_menuOpen = false;
}

void MenuBarController::reminderChanged(const std::optional<Reminder>& reminder) {
    if (!reminder) {
        qCInfo(logMenuBar, "Reminder dismissed");
        closePopover();
        return;
    }
    qCInfo(logMenuBar, "Reminder shown");
    if (onReminderShown) {
        onReminderShown(*reminder);
    }
    m_model.setReminder(*reminder);
    m_payoff.dismiss();
    showPopover(false, false);
    m_services.announcer.announce(reminder->accessibilityLabel(), AnnouncementPriority::high);
}

void MenuBarController::helloChanged(const std::optional<Hello>& hello) {
    if (!hello) {
        if (!m_model.reminder()) {
            closePopover();
        }
        return;
    }
    qCInfo(logMenuBar, "Hello shown");
    m_model.setHello(*hello);
    showPopover(false, false);
    m_services.announcer.announce(Hello::title() + QStringLiteral(". ") + helloLine(hello->place),
                                  AnnouncementPriority::medium);
}

void MenuBarController::payoffChanged(const std::optional<RestartPayoff>& payoff) {
    if (!payoff) {
        if (!m_model.reminder()) {
            closePopover();
        }
        return;
    }
    qCInfo(logMenuBar, "Restart payoff shown");
    if (onPayoffShown) {
        onPayoffShown(*payoff);
    }
    m_model.setPayoff(*payoff);
    showPopover(false, false);
    m_services.announcer.announce(payoff->announcement(QLocale()), AnnouncementPriority::medium);
}

} // namespace tolvenmark
