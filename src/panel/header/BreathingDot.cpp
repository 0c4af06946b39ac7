/*
 * Draws an 8-pt dot centred in a widget padded by the halo's reach. On each showing a one-shot
 * animation runs, and haloAt turns its elapsed time into the halo's scale and opacity. Whether the
 * animation may run is recomputed by updateHalo on show and on every surface change, and is
 * dropped on hide. Each animation frame repaints.
 */
#include "panel/header/BreathingDot.h"

#include "panel/kit/Colors.h"
#include "panel/kit/Motion.h"
#include "panel/kit/PanelStack.h"
#include "panel/kit/Surface.h"

#include <QPainter>
#include <cmath>

namespace tolvenmark {

namespace {

constexpr double dotSize = 8;
constexpr double growSeconds = 1.96;
constexpr double largestScale = 2.6;
// The largest halo reaches (2.6 - 1) × 4 = 6.4 pt past the dot.
constexpr int haloReach = 7;

} // namespace

Halo haloAt(double seconds) {
    // The negated comparison also catches NaN, which returns the default halo (scale 1.0, opacity
    // 0.55).
    if (!(seconds > 0)) {
        return {};
    }
    // Past the three cycles the halo holds at full size with zero opacity, so nothing shows.
    if (seconds >= haloSeconds) {
        return {largestScale, 0};
    }
    const double inCycle = std::fmod(seconds, haloCycleSeconds);
    // The rest of each 2.8 s cycle after the 1.96 s growth shows the same invisible halo. For
    // example, 4.0 s is 1.2 s into the second cycle, giving progress 1.2 / 1.96 ≈ 0.61 before
    // easing.
    if (inCycle >= growSeconds) {
        return {largestScale, 0};
    }
    const double eased = easingCurve(Curve::easeInOut).valueForProgress(inCycle / growSeconds);
    // One eased progress drives both values: scale goes from 1.0 to 2.6 while opacity falls from
    // 0.55 to 0.
    return {1.0 + (largestScale - 1.0) * eased, 0.55 * (1.0 - eased)};
}

BreathingDot::BreathingDot(Surface& surface, QColor color, QWidget* parent)
    : QWidget(parent), m_surface(surface), m_color(color), m_halo(haloSeconds, this) {
    setOverhang(this, QMargins(haloReach, haloReach, haloReach, haloReach));
    // The pointer passes through, so the padding around the dot does not block widgets beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(&m_halo, &OnceAnimation::frame, this, qOverload<>(&QWidget::update));
    connect(&surface, &Surface::changed, this, &BreathingDot::updateHalo);
}

void BreathingDot::setColor(QColor color) {
    if (color == m_color) {
        return;
    }
    m_color = color;
    update();
}

QRectF BreathingDot::dotRect() const {
    return {haloReach, haloReach, dotSize, dotSize};
}

QSize BreathingDot::sizeHint() const {
    return {static_cast<int>(dotSize) + 2 * haloReach, static_cast<int>(dotSize) + 2 * haloReach};
}

void BreathingDot::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF dot = dotRect();
    if (m_halo.isRunning()) {
        const Halo halo = haloAt(m_halo.elapsed());
        const double radius = dotSize / 2 * halo.scale;
        painter.setBrush(withOpacity(m_color, halo.opacity));
        painter.drawEllipse(dot.center(), radius, radius);
    }
    painter.setBrush(m_color);
    painter.drawEllipse(dot);
}

void BreathingDot::showEvent(QShowEvent* event) {
    // The halo is rearmed on every show, matching one set of halos per showing; updateHalo then
    // decides whether it may run.
    m_halo.rearm();
    updateHalo();
    QWidget::showEvent(event);
}

void BreathingDot::hideEvent(QHideEvent* event) {
    m_halo.setConditions(false);
    QWidget::hideEvent(event);
}

void BreathingDot::updateHalo() {
    // isVisible is checked because surface changes also arrive while the dot is hidden.
    m_halo.setConditions(isVisible() && m_surface.isPanelShown() && !m_surface.reducesMotion());
}

} // namespace tolvenmark
