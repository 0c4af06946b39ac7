#pragma once

#include "panel/kit/Motion.h"

#include <QObject>
#include <QVariantAnimation>

namespace tolvenmark {

// A number that moves to a new target with a Motion: a hover fade, a press scale, a colour mix. A view
// reads `value()` when it paints and repaints on `valueChanged`.
//
//   MotionValue m_hover{0.0, this};
//   connect(&m_hover, &MotionValue::valueChanged, this, qOverload<>(&QWidget::update));
//   m_hover.animateTo(1.0, Timing{Curve::easeOut, 0.12});   // or jumpTo(1.0) while hidden
class MotionValue : public QObject {
    Q_OBJECT

public:
    explicit MotionValue(double initial = 0.0, QObject* parent = nullptr);

    double value() const { return m_value; }
    double target() const { return m_to; }
    bool isRunning() const { return m_animation.state() == QAbstractAnimation::Running; }

    // From wherever it is now; a motion of no duration jumps.
    void animateTo(double target, const Motion& motion);
    // At once, ending any running animation.
    void jumpTo(double target);

    // The running animation: its time is seconds × 1000 into the motion (tests sample it with setCurrentTime).
    QVariantAnimation& animation() { return m_animation; }

Q_SIGNALS:
    void valueChanged();

private:
    void onFrame(const QVariant& seconds);
    void setValue(double value);

    QVariantAnimation m_animation;
    Motion m_motion;
    double m_from = 0;
    double m_to = 0;
    double m_value = 0;
};

} // namespace tolvenmark
