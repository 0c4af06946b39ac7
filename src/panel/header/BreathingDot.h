#pragma once

#include "panel/kit/OnceAnimation.h"

#include <QColor>
#include <QWidget>

namespace tolvenmark {

class Surface;

// The halo around the status dot, `seconds` into its three cycles: it grows from 1.0 to 2.6 times the dot
// while fading from 0.55 to 0 over 1.96 s, then rests invisible for 0.84 s.
struct Halo {
    double scale = 1.0;
    double opacity = 0.55;

    bool operator==(const Halo&) const = default;
};

inline constexpr double haloCycleSeconds = 2.8;
inline constexpr double haloSeconds = 3 * haloCycleSeconds;
Halo haloAt(double seconds);

// The 8 pt status dot. Each time it is shown in an open panel it sends out three fading halos, unless
// Reduce Motion is on; the halo reaches past the dot (its overhang), so it changes no layout.
class BreathingDot : public QWidget {
    Q_OBJECT

public:
    BreathingDot(Surface& surface, QColor color, QWidget* parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(QColor color);

    OnceAnimation& halo() { return m_halo; }

    // The dot itself, in widget coordinates.
    QRectF dotRect() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void updateHalo();

    Surface& m_surface;
    QColor m_color;
    OnceAnimation m_halo;
};

} // namespace tolvenmark
