/*
 * Runs a fixed-length animation once per arming. setConditions starts it only from armed, and both
 * reaching the end and losing the conditions leave it spent until rearm. Each phase change and
 * each animation step emits frame so the view repaints.
 */
#include "panel/kit/OnceAnimation.h"

#include <cmath>

namespace tolvenmark {

OnceAnimation::OnceAnimation(double seconds, QObject* parent) : QObject(parent) {
    m_animation.setStartValue(0.0);
    m_animation.setEndValue(seconds);
    m_animation.setDuration(static_cast<int>(std::lround(seconds * 1000)));
    connect(&m_animation, &QVariantAnimation::valueChanged, this, &OnceAnimation::frame);
    connect(&m_animation, &QAbstractAnimation::finished, this, [this] {
        m_phase = Phase::spent;
        Q_EMIT frame();
    });
}

void OnceAnimation::rearm() {
    m_animation.stop();
    // Re-arming an animation that is already armed emits nothing, so repeated showings cause no
    // extra repaint.
    const bool changed = m_phase != Phase::armed;
    m_phase = Phase::armed;
    if (changed) {
        Q_EMIT frame();
    }
}

void OnceAnimation::setConditions(bool hold) {
    if (hold && m_phase == Phase::armed) {
        m_phase = Phase::running;
        m_animation.start();
        Q_EMIT frame();
    } else if (!hold && m_phase == Phase::running) {
        stop();
    }
}

double OnceAnimation::elapsed() const {
    return m_animation.currentTime() / 1000.0;
}

void OnceAnimation::stop() {
    m_phase = Phase::spent;
    m_animation.stop();
    Q_EMIT frame();
}

} // namespace tolvenmark
