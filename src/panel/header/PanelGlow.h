#pragma once

#include "panel/header/GlowTint.h"
#include "panel/kit/MotionValue.h"

#include <QWidget>

namespace tolvenmark {

class Surface;

// Where the glow's light falls in a w × h frame: an ellipse around the middle of the top edge with radii
// 0.36 × (1.4 w, 1.24 h), fading from full at its centre to nothing at its rim.
struct GlowGeometry {
    QPointF centre;
    double radiusX;
    double radiusY;
};
GlowGeometry glowGeometry(QSizeF size);

// The soft light that falls from the top edge behind an open card, in the colour of the card's tint. It
// moves to a new colour with the tint's animation (at once under Reduce Motion), draws nothing under Reduce
// Transparency, takes no pointer and is not read by assistive technology.
class PanelGlow : public QWidget {
    Q_OBJECT

public:
    PanelGlow(Surface& surface, QWidget* parent = nullptr);

    const std::optional<GlowTint>& tint() const { return m_tint; }
    void setTint(std::optional<GlowTint> tint);
    double strength() const { return m_strength; }
    void setStrength(double strength);

    // The colour drawn at the glow's centre now.
    QColor shownColor() const;

    MotionValue& transition() { return m_mix; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QColor targetColor() const;

    Surface& m_surface;
    std::optional<GlowTint> m_tint;
    double m_strength = 1.0;
    QColor m_from;
    QColor m_to;
    MotionValue m_mix; // 0: m_from, 1: m_to
};

} // namespace tolvenmark
