// The notch controller's state: what the view shows, how it moves there, and what each presenter's change
// sets off.
#include "actions/SystemRestart.h"
#include "notch/NotchPanel.h"
#include "notch/NotchStateRules.h"
#include "notch/NotchWindowController.h"
#include "panel/kit/Announcer.h"
#include "platform/desktop/AccessibilityPrefs.h"
#include "support/Log.h"

#include <QLocale>

namespace tolvenmark {

void NotchWindowController::updateState() {
    const NotchState old = m_model.state();
    const NotchState next = desiredNotchState(
        {m_reminder.current(), m_payoff.current(), m_hello.current(), m_reminderStyle(), m_hover.isExpanded()});
    if (old == next) {
        return;
    }
    const bool reducesMotion = m_services.accessibility && m_services.accessibility->reducesMotion();
    m_model.setState(next, notchAnimation(old, next, m_services.tuning, reducesMotion));
    if (next.isExpanded()) {
        m_panel->setAcceptsKey(true);
    } else {
        m_panel->setAcceptsKey(false);
        if (m_panel->isActiveWindow()) {
            // Out and in again without activation: the panel gives up the keyboard and stays on screen.
            m_panel->hide();
            m_panel->show();
        }
        // A restart problem goes when the panel closes.
        m_services.restarter.setProblem(std::nullopt);
    }
    qCDebug(logNotch, "Pill state: %s", std::string(next.name()).c_str());
}

void NotchWindowController::reminderChanged(const std::optional<Reminder>& reminder) {
    if (reminder) {
        qCInfo(logNotch, "Reminder shown");
        m_payoff.dismiss(); // a shown payoff gives way and is not kept
        if (onReminderShown) {
            onReminderShown(*reminder);
        }
        m_services.announcer.announce(reminder->accessibilityLabel(), AnnouncementPriority::high);
    } else {
        qCInfo(logNotch, "Reminder dismissed");
        collapse();
        m_payoff.recheck();
    }
    updateState();
}

void NotchWindowController::helloChanged(const std::optional<Hello>& hello) {
    if (hello) {
        qCInfo(logNotch, "Hello shown");
        m_services.announcer.announce(Hello::title() + QStringLiteral(". ") + helloLine(hello->place),
                                      AnnouncementPriority::medium);
    } else {
        collapse();
    }
    updateState();
}

void NotchWindowController::payoffChanged(const std::optional<RestartPayoff>& payoff) {
    if (payoff) {
        qCInfo(logNotch, "Restart payoff shown");
        if (onPayoffShown) {
            onPayoffShown(*payoff);
        }
        m_services.announcer.announce(payoff->announcement(QLocale()), AnnouncementPriority::medium);
    } else {
        collapse();
    }
    updateState();
}

} // namespace tolvenmark
