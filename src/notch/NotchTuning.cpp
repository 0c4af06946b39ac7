/*
 * Holds the notch's tunable values and emits a change signal for each. Every double setter goes
 * through assign, which stores the value and emits the member's signal only when the value
 * differs; setReadingsOverride does the same for an optional health snapshot. snapshot, reason and
 * level use that override instead of the monitor's readings whenever one is set. dampingFraction
 * maps a bounce value to a damping fraction.
 */
#include "notch/NotchTuning.h"

#include "health/HealthMonitor.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tolvenmark {

NotchTuning::NotchTuning(QObject* parent) : QObject(parent) {}

void NotchTuning::assign(double& member, double value, void (NotchTuning::*changed)()) {
    // A NaN on either side counts as a difference, so such a set always emits.
    const bool differs = member != value || std::isnan(member) || std::isnan(value);
    member = value;
    if (differs) {
        // Emits the given signal through the member-function pointer.
        Q_EMIT(this->*changed)();
    }
}

void NotchTuning::setReadingsOverride(std::optional<HealthSnapshot> readings) {
    // Equal snapshots, or two empty ones, emit nothing.
    if (readings == m_readingsOverride) {
        return;
    }
    m_readingsOverride = std::move(readings);
    Q_EMIT readingsOverrideChanged();
}

void NotchTuning::setLipWidth(double value) {
    assign(m_lipWidth, value, &NotchTuning::lipWidthChanged);
}

void NotchTuning::setLipThickness(double value) {
    assign(m_lipThickness, value, &NotchTuning::lipThicknessChanged);
}

void NotchTuning::setCalmLipOpacity(double value) {
    assign(m_calmLipOpacity, value, &NotchTuning::calmLipOpacityChanged);
}

void NotchTuning::setAlertLipOpacity(double value) {
    assign(m_alertLipOpacity, value, &NotchTuning::alertLipOpacityChanged);
}

void NotchTuning::setColorFadeDuration(double value) {
    assign(m_colorFadeDuration, value, &NotchTuning::colorFadeDurationChanged);
}

void NotchTuning::setExpandDelay(double value) {
    assign(m_expandDelay, value, &NotchTuning::expandDelayChanged);
}

void NotchTuning::setCollapseGrace(double value) {
    assign(m_collapseGrace, value, &NotchTuning::collapseGraceChanged);
}

void NotchTuning::setOpenDuration(double value) {
    assign(m_openDuration, value, &NotchTuning::openDurationChanged);
}

void NotchTuning::setOpenBounce(double value) {
    assign(m_openBounce, value, &NotchTuning::openBounceChanged);
}

void NotchTuning::setCloseDuration(double value) {
    assign(m_closeDuration, value, &NotchTuning::closeDurationChanged);
}

void NotchTuning::setCloseBounce(double value) {
    assign(m_closeBounce, value, &NotchTuning::closeBounceChanged);
}

void NotchTuning::setGlowStrength(double value) {
    assign(m_glowStrength, value, &NotchTuning::glowStrengthChanged);
}

void NotchTuning::setReminderDuration(double value) {
    assign(m_reminderDuration, value, &NotchTuning::reminderDurationChanged);
}

void NotchTuning::setReminderAfterHover(double value) {
    assign(m_reminderAfterHover, value, &NotchTuning::reminderAfterHoverChanged);
}

void NotchTuning::setDropDuration(double value) {
    assign(m_dropDuration, value, &NotchTuning::dropDurationChanged);
}

void NotchTuning::setDropBounce(double value) {
    assign(m_dropBounce, value, &NotchTuning::dropBounceChanged);
}

void NotchTuning::setShrinkDuration(double value) {
    assign(m_shrinkDuration, value, &NotchTuning::shrinkDurationChanged);
}

void NotchTuning::setShrinkBounce(double value) {
    assign(m_shrinkBounce, value, &NotchTuning::shrinkBounceChanged);
}

void NotchTuning::setHelloDuration(double value) {
    assign(m_helloDuration, value, &NotchTuning::helloDurationChanged);
}

std::optional<HealthSnapshot> NotchTuning::snapshot(const HealthMonitor& health) const {
    // An override replaces the monitor's snapshot as a whole, not field by field.
    return m_readingsOverride ? m_readingsOverride : health.snapshot();
}

std::optional<HealthReason> NotchTuning::reason(const HealthMonitor& health) const {
    const auto effective = snapshot(health);
    // No snapshot gives no reason; the monitor's thresholds judge an override as well.
    return effective ? effective->reason(health.thresholds()) : std::nullopt;
}

HealthLevel NotchTuning::level(const HealthMonitor& health) const {
    // An override's level is judged by the monitor's thresholds; without one the monitor's own
    // level is returned.
    return m_readingsOverride ? m_readingsOverride->level(health.thresholds()) : health.level();
}

double NotchTuning::dampingFraction(double bounce) {
    // Bounce 0 gives 1; a positive bounce lowers it and reaches 0 at 1 or above, so 0.3 gives 0.7.
    if (bounce == 0) {
        return 1;
    }
    if (bounce > 0) {
        return 1 - std::min(bounce, 1.0);
    }
    // A negative bounce raises it above 1, so −0.5 gives 2; −1 and below give infinity.
    if (bounce > -1) {
        return 1 / (1 + bounce);
    }
    return std::numeric_limits<double>::infinity();
}

} // namespace tolvenmark
