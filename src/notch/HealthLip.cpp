/*
 * Draws the health line as a capsule whose colour cross-fades and whose width pulses. lipOpacity
 * picks the alpha, and targetColor joins it with the level's colour. colorMayHaveChanged starts a
 * fade from the colour shown now whenever the level, the full-strength flag, the surface or the
 * tuning's opacities move that target. lipPulseScale walks a nine-keyframe track by elapsed
 * seconds, and m_pulse supplies those seconds while it runs. The pulse is enabled only while
 * pulsing is wanted, motion is not reduced and the widget is visible.
 */
#include "notch/HealthLip.h"

#include "notch/NotchTuning.h"
#include "panel/kit/AccessibleElement.h"
#include "panel/kit/Colors.h"
#include "panel/kit/Shapes.h"
#include "panel/kit/Surface.h"

#include <QPainter>
#include <array>
#include <cmath>

namespace tolvenmark {

namespace {

// One segment of the pulse: it moves from the value where the previous segment ended to target
// over duration seconds, shaped by curve. The nine durations add up to 4.15 s.
struct Keyframe {
    enum class Curve { linear, spring, cubic };
    Curve curve;
    double target;
    double duration;
};

// Hold, stretch, settle, three times.
constexpr std::array<Keyframe, 9> pulseTrack{{
    {Keyframe::Curve::linear, 1.0, 0.25},
    {Keyframe::Curve::spring, 1.5, 0.4},
    {Keyframe::Curve::cubic, 1.0, 0.7},
    {Keyframe::Curve::linear, 1.0, 0.3},
    {Keyframe::Curve::spring, 1.5, 0.4},
    {Keyframe::Curve::cubic, 1.0, 0.7},
    {Keyframe::Curve::linear, 1.0, 0.3},
    {Keyframe::Curve::spring, 1.5, 0.4},
    {Keyframe::Curve::cubic, 1.0, 0.7},
}};

// A spring keyframe of duration 0.5 and bounce 0.15.
constexpr Spring pulseSpring{0.5, 0.85};

// A spring ignores t and is evaluated at the seconds since its keyframe began. Its progress at the
// keyframe's end therefore depends on the duration and need not be 1.
double progressOf(Keyframe::Curve curve, double t, double seconds) {
    switch (curve) {
    case Keyframe::Curve::linear:
        return t;
    case Keyframe::Curve::spring:
        return springValue(pulseSpring, seconds);
    case Keyframe::Curve::cubic:
        // Example: t 0.25 gives 0.0625 × 2.5 = 0.15625, and t 0.5 gives 0.5.
        return t * t * (3 - 2 * t); // no velocity at either end
    }
    return t;
}

} // namespace

double lipOpacity(HealthLevel level, bool isAlwaysFullStrength, bool increasesContrast, bool reducesTransparency,
                  double calmOpacity, double alertOpacity) {
    // Any one of the three flags forces full opacity, whatever the level.
    if (isAlwaysFullStrength || increasesContrast || reducesTransparency) {
        return 1.0;
    }
    return level == HealthLevel::green ? calmOpacity : alertOpacity;
}

// Example: at 0.1 s the first keyframe holds at 1. At 0.45 s, 0.2 s into the second keyframe, the
// scale is 1 + 0.5 × springValue(pulseSpring, 0.2).
double lipPulseScale(double seconds) {
    double value = 1.0;
    double start = 0;
    for (const Keyframe& frame : pulseTrack) {
        if (seconds < start + frame.duration) {
            // Only a negative time gets here, because a later keyframe is reached only after
            // seconds has passed its start. The result is then 1.
            if (seconds < start) {
                return value;
            }
            const double local = seconds - start;
            // Interpolates from the running value towards this keyframe's target by the curve's
            // progress.
            return value + (frame.target - value) * progressOf(frame.curve, local / frame.duration, local);
        }
        // The next keyframe starts where this one ended; a spring cut short ends short of its target.
        value += (frame.target - value) * progressOf(frame.curve, 1.0, frame.duration);
        start += frame.duration;
    }
    // At or past 4.15 s the scale is 1, whatever value the last keyframe ended at.
    return 1.0;
}

HealthLip::HealthLip(Surface& surface, NotchTuning& tuning, HealthLevel level, std::optional<double> width,
                     bool isAlwaysFullStrength, bool isPulsing, QWidget* parent)
    : QWidget(parent), m_surface(surface), m_tuning(tuning), m_level(level), m_width(width),
      m_isAlwaysFullStrength(isAlwaysFullStrength), m_isPulsing(isPulsing), m_fade(1.0), m_pulse(lipPulseSeconds) {
    // The widget is decoration: clicks pass through it to whatever lies beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hideFromAccessibility(this);
    // Starts at the target colour with the fade at 1, so no fade runs on creation.
    m_from = m_to = targetColor();
    connect(&m_fade, &MotionValue::valueChanged, this, qOverload<>(&QWidget::update));
    connect(&m_pulse, &OnceAnimation::frame, this, qOverload<>(&QWidget::update));
    // A surface change can alter contrast, transparency or Reduce Motion, which feed both the
    // colour and whether the pulse may run.
    connect(&m_surface, &Surface::changed, this, [this] {
        colorMayHaveChanged();
        updatePulse();
    });
    // Width and thickness feed sizeHint, so the layout must ask again.
    for (auto signal : {&NotchTuning::lipWidthChanged, &NotchTuning::lipThicknessChanged}) {
        connect(&m_tuning, signal, this, [this] {
            updateGeometry();
            update();
        });
    }
    for (auto signal : {&NotchTuning::calmLipOpacityChanged, &NotchTuning::alertLipOpacityChanged}) {
        connect(&m_tuning, signal, this, &HealthLip::colorMayHaveChanged);
    }
}

void HealthLip::setLevel(HealthLevel level) {
    if (level != m_level) {
        m_level = level;
        colorMayHaveChanged();
    }
}

void HealthLip::setAlwaysFullStrength(bool on) {
    if (on != m_isAlwaysFullStrength) {
        m_isAlwaysFullStrength = on;
        colorMayHaveChanged();
    }
}

void HealthLip::setPulsing(bool on) {
    if (on != m_isPulsing) {
        m_isPulsing = on;
        updatePulse();
    }
}

// Runs with no equality check, so every call relayouts and repaints.
void HealthLip::setLineWidth(std::optional<double> width) {
    m_width = width;
    updateGeometry();
    update();
}

QSizeF HealthLip::lineSize() const {
    // An explicit width overrides the tuning's width. The thickness always comes from the tuning.
    return {m_width.value_or(m_tuning.lipWidth()), m_tuning.lipThickness()};
}

QColor HealthLip::targetColor() const {
    const double opacity =
        lipOpacity(m_level, m_isAlwaysFullStrength, m_surface.increasesContrast(), m_surface.reducesTransparency(),
                   m_tuning.calmLipOpacity(), m_tuning.alertLipOpacity());
    return withOpacity(levelColor(m_level), opacity);
}

QColor HealthLip::shownColor() const {
    return mixColors(m_from, m_to, m_fade.value());
}

double HealthLip::pulseScale() const {
    return m_pulse.isRunning() ? lipPulseScale(m_pulse.elapsed()) : 1.0;
}

void HealthLip::colorMayHaveChanged() {
    const QColor target = targetColor();
    if (target == m_to) {
        return;
    }
    // The colour shown now becomes the new start, so a change in mid-fade carries on from where
    // the fade was, without a jump.
    m_from = shownColor();
    m_to = target;
    // When hidden or under Reduce Motion, the line snaps to the target, and m_from is set equal to
    // it so a later fade starts from there.
    if (m_surface.reducesMotion() || !isVisible()) {
        m_fade.jumpTo(1.0);
        m_from = m_to;
        update();
        return;
    }
    // The fade is reset to 0 before animating; otherwise animateTo would start from the old fade's
    // value.
    m_fade.jumpTo(0.0);
    m_fade.animateTo(1.0, Timing{Curve::easeInOut, m_tuning.colorFadeDuration()});
}

void HealthLip::updatePulse() {
    // The pulse is allowed only while all three conditions hold; the pulse and show and hide
    // events re-evaluate them.
    m_pulse.setConditions(m_isPulsing && !m_surface.reducesMotion() && isVisible());
}

QSize HealthLip::sizeHint() const {
    const QSizeF line = lineSize();
    // Rounds up, so a fractional width or thickness still fits in whole pixels.
    return QSize(static_cast<int>(std::ceil(line.width())), static_cast<int>(std::ceil(line.height())));
}

void HealthLip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QSizeF line = lineSize();
    // The pulse widens the capsule about the widget's centre; anything beyond the widget's rect is
    // not drawn.
    const double width = line.width() * pulseScale();
    const QRectF rect(
        QPointF(QRectF(this->rect()).center().x() - width / 2, QRectF(this->rect()).center().y() - line.height() / 2),
        QSizeF(width, line.height()));
    painter.fillPath(capsulePath(rect), shownColor());
}

void HealthLip::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Not re-armed: the line pulses once in its life, not each time its window comes back on screen.
    updatePulse();
}

void HealthLip::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Hiding always turns the pulse off; showing again re-checks the conditions.
    m_pulse.setConditions(false);
}

} // namespace tolvenmark
