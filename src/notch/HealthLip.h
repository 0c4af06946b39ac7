#pragma once

#include "health/HealthLevel.h"
#include "panel/kit/MotionValue.h"
#include "panel/kit/OnceAnimation.h"

#include <QColor>
#include <QWidget>
#include <optional>

namespace tolvenmark {

class NotchTuning;
class Surface;

// The line's opacity: 1 at full strength, with increased contrast or with Reduce Transparency; else the calm
// opacity when green and the alert one when yellow or red.
double lipOpacity(HealthLevel level, bool isAlwaysFullStrength, bool increasesContrast, bool reducesTransparency,
                  double calmOpacity, double alertOpacity);

// The pulse's horizontal scale `seconds` into it: three beats of hold, stretch to 1.5 on a spring, settle
// back; 1 before, after and at both ends.
inline constexpr double lipPulseSeconds = 4.15;
double lipPulseScale(double seconds);

// The health line: a thin capsule in the level's colour, centred in the widget, which hosts make wider than
// the line so that the pulse has room. Its colour fades over the tuning's fade time (at once under Reduce
// Motion); while pulsing it stretches sideways once in the line's life (never under Reduce Motion).
class HealthLip : public QWidget {
    Q_OBJECT

public:
    HealthLip(Surface& surface, NotchTuning& tuning, HealthLevel level, std::optional<double> width = {},
              bool isAlwaysFullStrength = false, bool isPulsing = false, QWidget* parent = nullptr);

    HealthLevel level() const { return m_level; }
    void setLevel(HealthLevel level);
    void setAlwaysFullStrength(bool on);
    void setPulsing(bool on);
    void setLineWidth(std::optional<double> width);

    // The line's size now (without the pulse), and its colour with its opacity as drawn now.
    QSizeF lineSize() const;
    QColor shownColor() const;
    QColor targetColor() const;
    double pulseScale() const;

    OnceAnimation& pulse() { return m_pulse; }
    MotionValue& colorFade() { return m_fade; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void colorMayHaveChanged();
    void updatePulse();

    Surface& m_surface;
    NotchTuning& m_tuning;
    HealthLevel m_level;
    std::optional<double> m_width;
    bool m_isAlwaysFullStrength;
    bool m_isPulsing;
    QColor m_from;
    QColor m_to;
    MotionValue m_fade; // 0: m_from, 1: m_to
    OnceAnimation m_pulse;
};

} // namespace tolvenmark
