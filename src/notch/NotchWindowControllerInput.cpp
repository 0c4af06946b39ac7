// The notch controller and the user: the pointer over the shape, clicks, Escape and the app menu.
#include "notch/NotchPanel.h"
#include "notch/NotchView.h"
#include "notch/NotchWindowController.h"
#include "services/AppMenuAdapter.h"

#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

namespace tolvenmark {

void NotchWindowController::collapse() {
    m_hover.setExpanded(false); // cancels a pending change first
}

void NotchWindowController::expand() {
    m_hover.setExpanded(true);
}

void NotchWindowController::updatePointer() {
    if (!m_panel->isVisible()) {
        return;
    }
    // The input region is the shape's rectangle in whole pixels; the same rectangle answers here.
    const QRect shape = m_model.shapeFrame.toAlignedRect().translated(m_panel->geometry().topLeft());
    pointerIs(shape.contains(m_system.cursor()));
}

void NotchWindowController::pointerIs(bool inside) {
    m_hover.setPointerInside(inside); // re-evaluates only on a change
    m_reminder.setPointerInside(inside);
    m_hello.setPointerInside(inside);
    m_payoff.setPointerInside(inside);
}

bool NotchWindowController::handleMousePress(const QMouseEvent& event) {
    const bool menu = event.button() == Qt::RightButton ||
                      (event.button() == Qt::LeftButton && event.modifiers().testFlag(Qt::ControlModifier));
    if (menu) {
        showAppMenu(event.globalPosition().toPoint());
        return true;
    }
    if (event.button() == Qt::LeftButton && !m_model.state().isExpanded()) {
        // A click on the resting line or a glance opens at once and takes the keyboard.
        expand();
        m_panel->activate();
        return true;
    }
    return false;
}

bool NotchWindowController::handleKeyPress(const QKeyEvent& event) {
    if (event.key() != Qt::Key_Escape || !m_model.state().isExpanded()) {
        return false;
    }
    // The payoff first: the reminder's going lets a payoff held behind it show, and dismissing that one at
    // once would spend the boot's only showing unseen.
    m_payoff.dismiss();
    m_hello.dismiss();
    m_reminder.dismiss();
    collapse();
    return true;
}

void NotchWindowController::showAppMenu(QPoint at) {
    // Held open while the menu is: the pointer on the menu is off the shape. What the panel shows waits too,
    // so that no change deletes the gear under the menu's own event loop; a reminder that comes meanwhile is
    // held, or it would count as shown, and could even time out, behind the menu.
    m_hover.setHeld(true);
    m_view->holdContent(true);
    m_menuOpen = true;
    m_system.popUpMenu(*m_appMenu->menu(), at);
    m_menuOpen = false;
    m_view->holdContent(false);
    m_hover.setHeld(false);
    updatePointer();
    m_reminder.recheck();
    m_payoff.recheck();
}

void NotchWindowController::openPanel() {
    expand();
    m_panel->activate();
}

} // namespace tolvenmark
