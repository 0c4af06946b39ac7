#pragma once

#include "health/HealthLevel.h"
#include "health/HealthReason.h"
#include "health/HealthSnapshot.h"
#include "panel/kit/Motion.h"

#include <QObject>
#include <optional>

namespace tolvenmark {

class HealthMonitor;

// Every timing and drawing constant of the presentation, and an optional stand-in for the health readings.
// One instance lives for the whole process and is handed to both surfaces, their views, the health line and
// the welcome window; each setter notifies only on a change (numbers: unequal, or either not a number), so a
// change reaches every reader at its next use. Main thread only.
class NotchTuning : public QObject {
    Q_OBJECT

public:
    explicit NotchTuning(QObject* parent = nullptr);

    // Replaces the monitor's readings everywhere at once while set.
    const std::optional<HealthSnapshot>& readingsOverride() const { return m_readingsOverride; }
    void setReadingsOverride(std::optional<HealthSnapshot> readings);
    // Points: the health line's width.
    double lipWidth() const { return m_lipWidth; }
    void setLipWidth(double value);
    // Points.
    double lipThickness() const { return m_lipThickness; }
    void setLipThickness(double value);
    // The health line when green.
    double calmLipOpacity() const { return m_calmLipOpacity; }
    void setCalmLipOpacity(double value);
    // The health line when yellow or red.
    double alertLipOpacity() const { return m_alertLipOpacity; }
    void setAlertLipOpacity(double value);
    // Seconds: the health line's colour change.
    double colorFadeDuration() const { return m_colorFadeDuration; }
    void setColorFadeDuration(double value);
    // Seconds the pointer rests before the notch expands.
    double expandDelay() const { return m_expandDelay; }
    void setExpandDelay(double value);
    // Seconds it may be away before it collapses; also the hello's time after the pointer left.
    double collapseGrace() const { return m_collapseGrace; }
    void setCollapseGrace(double value);
    double openDuration() const { return m_openDuration; }
    void setOpenDuration(double value);
    double openBounce() const { return m_openBounce; }
    void setOpenBounce(double value);
    double closeDuration() const { return m_closeDuration; }
    void setCloseDuration(double value);
    double closeBounce() const { return m_closeBounce; }
    void setCloseBounce(double value);
    // The tinted glow inside the shape, behind the popover and in the welcome window.
    double glowStrength() const { return m_glowStrength; }
    void setGlowStrength(double value);
    // Seconds a reminder or payoff stays.
    double reminderDuration() const { return m_reminderDuration; }
    void setReminderDuration(double value);
    // Seconds it stays at least once the pointer left.
    double reminderAfterHover() const { return m_reminderAfterHover; }
    void setReminderAfterHover(double value);
    double dropDuration() const { return m_dropDuration; }
    void setDropDuration(double value);
    double dropBounce() const { return m_dropBounce; }
    void setDropBounce(double value);
    double shrinkDuration() const { return m_shrinkDuration; }
    void setShrinkDuration(double value);
    double shrinkBounce() const { return m_shrinkBounce; }
    void setShrinkBounce(double value);
    // Seconds the hello stays.
    double helloDuration() const { return m_helloDuration; }
    void setHelloDuration(double value);

    // The effective readings: the override when set, else the monitor's.
    std::optional<HealthSnapshot> snapshot(const HealthMonitor& health) const;
    std::optional<HealthReason> reason(const HealthMonitor& health) const;
    HealthLevel level(const HealthMonitor& health) const;

    // Springs built from the values now: response = the duration, damping from the bounce.
    Spring openAnimation() const { return spring(m_openDuration, m_openBounce); }
    Spring closeAnimation() const { return spring(m_closeDuration, m_closeBounce); }
    Spring dropAnimation() const { return spring(m_dropDuration, m_dropBounce); }
    Spring shrinkAnimation() const { return spring(m_shrinkDuration, m_shrinkBounce); }

    // The damping fraction of a spring given by its bounce b: 1 at 0, 1 − min(b, 1) above, 1 / (1 + b) for
    // −1 < b < 0, unbounded from −1 down.
    static double dampingFraction(double bounce);
    static Spring spring(double duration, double bounce) { return Spring{duration, dampingFraction(bounce)}; }

Q_SIGNALS:
    void readingsOverrideChanged();
    void lipWidthChanged();
    void lipThicknessChanged();
    void calmLipOpacityChanged();
    void alertLipOpacityChanged();
    void colorFadeDurationChanged();
    void expandDelayChanged();
    void collapseGraceChanged();
    void openDurationChanged();
    void openBounceChanged();
    void closeDurationChanged();
    void closeBounceChanged();
    void glowStrengthChanged();
    void reminderDurationChanged();
    void reminderAfterHoverChanged();
    void dropDurationChanged();
    void dropBounceChanged();
    void shrinkDurationChanged();
    void shrinkBounceChanged();
    void helloDurationChanged();

private:
    void assign(double& member, double value, void (NotchTuning::*changed)());

    std::optional<HealthSnapshot> m_readingsOverride;
    double m_lipWidth = 44;
    double m_lipThickness = 2.5;
    double m_calmLipOpacity = 0.55;
    double m_alertLipOpacity = 0.9;
    double m_colorFadeDuration = 0.6;
    double m_expandDelay = 0.15;
    double m_collapseGrace = 0.3;
    double m_openDuration = 0.4;
    double m_openBounce = 0.2;
    double m_closeDuration = 0.3;
    double m_closeBounce = 0;
    double m_glowStrength = 0.35;
    double m_reminderDuration = 10;
    double m_reminderAfterHover = 4;
    double m_dropDuration = 0.4;
    double m_dropBounce = 0.2;
    double m_shrinkDuration = 0.3;
    double m_shrinkBounce = 0;
    double m_helloDuration = 5;
};

} // namespace tolvenmark
