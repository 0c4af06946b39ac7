// The restart confirmation's part of the action row: Restart…, the first checklist read raced by its
// deadline, and the refresh loop while the confirmation shows.
#include "panel/actions/ButtonStack.h"
#include "panel/actions/ConfirmationBlock.h"
#include "panel/actions/NotchActionRow.h"
#include "panel/actions/NotchButton.h"
#include "panel/kit/Surface.h"
#include "support/WhenReady.h"

#include <QEvent>
#include <QPointer>

namespace tolvenmark {

void NotchActionRow::startRestart() {
    // The box is right before anything shows.
    const bool reopen = !m_model.inputs.isAboutMemory && (!m_actions.reopensWindows || m_actions.reopensWindows());
    setRoute(m_actions.restartRoute ? m_actions.restartRoute() : RestartRoute{});
    setReopenWindows(reopen);

    const std::uint64_t session = ++m_session;
    m_firstReadPending = true;
    QPointer<NotchActionRow> self(this);
    m_deadline.cancel();
    m_deadline = m_environment.scheduling.after(checklistDeadline, [self, session] {
        if (self) {
            self->firstChecklistOverdue(session);
        }
    });
    if (!m_actions.restartChecklist) {
        return; // nothing to read: the deadline opens the confirmation
    }
    // Bound to the row: a row that is gone gets nothing, and one that moved on drops the result.
    whenReady(m_actions.restartChecklist(), this,
              [this, session](const RestartChecklist& checklist) { receiveFirstChecklist(session, checklist); });
}

void NotchActionRow::receiveFirstChecklist(std::uint64_t session, const RestartChecklist& checklist) {
    if (session != m_session) {
        return;
    }
    const bool opens = m_firstReadPending;
    m_firstReadPending = false;
    m_deadline.cancel();
    // Stored whatever the mode is now; the confirmation opens only from the buttons.
    storeChecklist(checklist);
    if (opens && m_model.mode == Mode::actions) {
        openConfirmation();
    }
}

void NotchActionRow::firstChecklistOverdue(std::uint64_t session) {
    if (session != m_session || !m_firstReadPending) {
        return;
    }
    m_firstReadPending = false;
    if (m_model.mode != Mode::actions) {
        return;
    }
    // A read that does not come back must not leave Restart… doing nothing: the confirmation opens with the
    // general line, and a late read or the refresh fills the rows in.
    m_checklist.reset();
    m_checklistHeld = false;
    m_confirmation->setChecklist(std::nullopt, QLocale());
    Q_EMIT checklistChanged();
    openConfirmation();
}

void NotchActionRow::openConfirmation() {
    m_restartPressed = false;
    m_confirmation->setKeepsHeight(true);
    setMode(Mode::confirmRestart);
    if (NotchButton* restart = button(RowButton::Kind::confirmRestart)) {
        // Shows once the surface's window has focus, which a click on it gives.
        restart->takeFocus();
    }
}

void NotchActionRow::leaveConfirmation() {
    ++m_session;
    m_firstReadPending = false;
    m_deadline.cancel();
    m_refresh.cancel();
    m_restartPressed = false;
    m_confirmation->setKeepsHeight(false);
}

void NotchActionRow::scheduleRefresh() {
    const std::uint64_t session = m_session;
    QPointer<NotchActionRow> self(this);
    m_refresh.cancel();
    m_refresh = m_environment.scheduling.afterThroughSuspend(refreshInterval, [self, session] {
        if (self) {
            self->refreshChecklist(session);
        }
    });
}

void NotchActionRow::refreshChecklist(std::uint64_t session) {
    if (session != m_session || m_model.mode != Mode::confirmRestart || !isVisible() || !m_actions.restartChecklist) {
        return;
    }
    // One read at a time: the next wait starts when this read is back.
    whenReady(m_actions.restartChecklist(), this, [this, session](const RestartChecklist& checklist) {
        if (session != m_session || m_model.mode != Mode::confirmRestart) {
            return;
        }
        if (!m_checklist || *m_checklist != checklist) {
            storeChecklist(checklist);
        }
        scheduleRefresh();
    });
}

void NotchActionRow::storeChecklist(const RestartChecklist& checklist) {
    // A held checklist is drawn by the next store, even an equal one.
    if (m_checklist == checklist && !m_checklistHeld) {
        return;
    }
    m_checklist = checklist;
    // Rows that change under the pointer would move the button it is about to press.
    if (m_model.mode == Mode::confirmRestart && isVisible() && m_pointerOnButtons) {
        m_checklistHeld = true;
        Q_EMIT checklistChanged();
        return;
    }
    showChecklist();
    Q_EMIT checklistChanged();
}

void NotchActionRow::showChecklist() {
    m_checklistHeld = false;
    std::optional<Motion> motion;
    if (m_model.mode == Mode::confirmRestart && isVisible()) {
        motion = checklistMotion(m_surface.reducesMotion());
    }
    m_confirmation->setChecklist(m_checklist, QLocale(), motion);
    updateGeometry();
    placeContent();
}

bool NotchActionRow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == static_cast<QObject*>(m_buttons) &&
        (event->type() == QEvent::Enter || event->type() == QEvent::Leave)) {
        m_pointerOnButtons = event->type() == QEvent::Enter;
        if (!m_pointerOnButtons && m_checklistHeld) {
            showChecklist();
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tolvenmark
