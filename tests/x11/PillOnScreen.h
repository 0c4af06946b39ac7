#pragma once
// Where the pill's shape and buttons are on the real screen, for tests that move the real pointer.
#include "notch/NotchPanel.h"
#include "notch/NotchWindowController.h"
#include "panel/actions/NotchButton.h"

#include <QRect>
#include <QString>

namespace tolvenmark::testing {

inline QRect shapeOnScreen(NotchWindowController& controller) {
    return controller.model().shapeFrame.toAlignedRect().translated(controller.panel().geometry().topLeft());
}

// The visible button of the panel that reads `label`.
inline NotchButton* visibleButton(NotchWindowController& controller, const QString& label) {
    for (NotchButton* found : controller.panel().findChildren<NotchButton*>()) {
        if (found->isVisible() && found->shownLabel() == label) {
            return found;
        }
    }
    return nullptr;
}

} // namespace tolvenmark::testing
