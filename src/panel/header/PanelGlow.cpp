/*
 * Paints the surface's glow, a radial gradient centred at the top middle, in a colour that
 * crossfades from the last shown colour to the current tint. setTint takes the colour shown at
 * that instant as the start and animates a 0...1 mix toward the new target. setStrength and hiding
 * jump the mix to its end. Surface changes repaint the glow, and reduced transparency stops it
 * from being painted.
 */
#include "panel/header/PanelGlow.h"

#include "panel/kit/AccessibleElement.h"
#include "panel/kit/Colors.h"
#include "panel/kit/Surface.h"

#include <QPainter>
#include <QRadialGradient>

namespace tolvenmark {

GlowGeometry glowGeometry(QSizeF size) {
    constexpr double endRadius = 0.36;
    // For a 400 × 300 widget the radii are 0.36 × 1.4 × 400 = 201.6 and 0.36 × 1.24 × 300 =
    // 133.92.
    return {QPointF(size.width() / 2, 0), endRadius * 1.4 * size.width(), endRadius * 1.24 * size.height()};
}

PanelGlow::PanelGlow(Surface& surface, QWidget* parent)
    : QWidget(parent), m_surface(surface), m_from(Qt::transparent), m_to(Qt::transparent), m_mix(1.0, this) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hideFromAccessibility(this);
    repaintOnChange(surface, this);
    connect(&m_mix, &MotionValue::valueChanged, this, qOverload<>(&QWidget::update));
}

QColor PanelGlow::targetColor() const {
    // The target is the tint's colour at the current strength's opacity, or transparent without a
    // tint.
    return m_tint ? withOpacity(m_tint->color, m_strength) : QColor(Qt::transparent);
}

void PanelGlow::setTint(std::optional<GlowTint> tint) {
    if (tint == m_tint) {
        return;
    }
    // The shown colour is read before m_tint changes, so a tint arriving mid-animation starts from
    // where the glow actually is rather than from the old target.
    const QColor shown = shownColor();
    m_tint = std::move(tint);
    m_from = shown;
    m_to = targetColor();
    // The animation belongs to the new tint; without one, or under Reduce Motion, the glow changes at once.
    if (m_tint && !m_surface.reducesMotion() && isVisible()) {
        // The mix restarts at 0, so the blend begins exactly at m_from.
        m_mix.jumpTo(0.0);
        m_mix.animateTo(1.0, m_tint->animation);
    } else {
        m_mix.jumpTo(1.0);
    }
    update();
}

void PanelGlow::setStrength(double strength) {
    if (strength == m_strength) {
        return;
    }
    m_strength = strength;
    // A strength change skips animation: both ends become the new target.
    m_from = m_to = targetColor();
    m_mix.jumpTo(1.0);
    update();
}

QColor PanelGlow::shownColor() const {
    return mixColors(m_from, m_to, m_mix.value());
}

void PanelGlow::paintEvent(QPaintEvent*) {
    if (m_surface.reducesTransparency()) {
        return;
    }
    const QColor color = shownColor();
    // A fully transparent colour, such as no tint once the mix has finished, draws nothing.
    if (color.alpha() == 0) {
        return;
    }
    const GlowGeometry geometry = glowGeometry(size());
    // A zero-sized widget gives zero radii, which would collapse the scale, so nothing is drawn.
    if (geometry.radiusX <= 0 || geometry.radiusY <= 0) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A circular gradient of radius 1, stretched into the ellipse.
    painter.translate(geometry.centre);
    painter.scale(geometry.radiusX, geometry.radiusY);
    QRadialGradient gradient(QPointF(0, 0), 1.0);
    gradient.setColorAt(0, color);
    // The gradient fades to the same colour at zero opacity, so the ellipse has no visible edge.
    gradient.setColorAt(1, withOpacity(color, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawEllipse(QPointF(0, 0), 1.0, 1.0);
}

void PanelGlow::hideEvent(QHideEvent* event) {
    // A hidden glow finishes at its target, so the next showing starts from it.
    m_mix.jumpTo(1.0);
    QWidget::hideEvent(event);
}

} // namespace tolvenmark
