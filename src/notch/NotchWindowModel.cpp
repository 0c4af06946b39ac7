/*
 * Stores what the notch view draws and emits each change signal only when the stored value really
 * differs.
 */
#include "notch/NotchWindowModel.h"

namespace tolvenmark {

void NotchWindowModel::setShape(NotchPlacement::Shape shape) {
    // Only the notch size is compared, so a shape that differs elsewhere is stored silently.
    const bool differs = shape.notchSize.has_value() != m_shape.notchSize.has_value() ||
                         (shape.notchSize && (shape.notchSize->width() != m_shape.notchSize->width() ||
                                              shape.notchSize->height() != m_shape.notchSize->height()));
    m_shape = shape;
    if (differs) {
        Q_EMIT shapeChanged();
    }
}

void NotchWindowModel::setTopInset(double inset) {
    const bool differs = inset != m_topInset;
    m_topInset = inset;
    if (differs) {
        Q_EMIT topInsetChanged();
    }
}

void NotchWindowModel::setState(NotchState state, std::optional<Motion> animation) {
    const bool differs = !(state == m_state);
    m_state = std::move(state);
    if (differs) {
        // A repeated state keeps the previous change's motion.
        m_animation = std::move(animation);
        Q_EMIT stateChanged();
    }
}

} // namespace tolvenmark
