/*
 * Moves a number toward a target by running a QVariantAnimation linearly from 0 to the motion's
 * length in seconds. Each frame feeds that time to progressAt and interpolates from m_from to
 * m_to, and setValue emits valueChanged only when the number actually changes.
 */
#include "panel/kit/MotionValue.h"

#include <cmath>

namespace tolvenmark {

MotionValue::MotionValue(double initial, QObject* parent)
    : QObject(parent), m_from(initial), m_to(initial), m_value(initial) {
    // Linear, so each frame carries plain elapsed seconds; the curve or spring shape comes from
    // progressAt.
    m_animation.setEasingCurve(QEasingCurve::Linear);
    connect(&m_animation, &QVariantAnimation::valueChanged, this, &MotionValue::onFrame);
}

void MotionValue::animateTo(double target, const Motion& motion) {
    const double seconds = duration(motion);
    if (seconds <= 0) {
        jumpTo(target);
        return;
    }
    m_animation.stop();
    m_motion = motion;
    // Starting from the current value lets a retarget in mid-run continue without a jump.
    m_from = m_value;
    m_to = target;
    m_animation.setStartValue(0.0);
    m_animation.setEndValue(seconds);
    m_animation.setDuration(static_cast<int>(std::lround(seconds * 1000)));
    m_animation.start();
}

void MotionValue::jumpTo(double target) {
    m_animation.stop();
    m_from = target;
    m_to = target;
    setValue(target);
}

void MotionValue::onFrame(const QVariant& seconds) {
    setValue(m_from + (m_to - m_from) * progressAt(m_motion, seconds.toDouble()));
}

void MotionValue::setValue(double value) {
    if (value == m_value) {
        return;
    }
    m_value = value;
    Q_EMIT valueChanged();
}

} // namespace tolvenmark
