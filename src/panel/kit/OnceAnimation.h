#pragma once

#include <QObject>
#include <QVariantAnimation>

namespace tolvenmark {

// An animation of fixed length that runs at most once per showing of its view: the strip's pulse, the
// dot's halo. It starts the first time its conditions hold after the view was shown and runs to its end;
// if the conditions stop holding meanwhile it stops for good. Showing the view again re-arms it.
//
//   void showEvent(QShowEvent*) override { m_pulse.rearm(); updateMotion(); }
//   void hideEvent(QHideEvent*) override { m_pulse.setConditions(false); }
//   void updateMotion() { m_pulse.setConditions(hasReading && surface.isPanelShown() && !surface.reducesMotion()); }
//   // paintEvent: if (m_pulse.isRunning()) opacity = pulseOpacity(m_pulse.elapsed());
class OnceAnimation : public QObject {
    Q_OBJECT

public:
    OnceAnimation(double seconds, QObject* parent = nullptr);

    enum class Phase { armed, running, spent };
    Phase phase() const { return m_phase; }
    bool isRunning() const { return m_phase == Phase::running; }

    void rearm();
    void setConditions(bool hold);

    // Seconds since it started.
    double elapsed() const;

    // Tests move the animation with setCurrentTime (milliseconds).
    QVariantAnimation& animation() { return m_animation; }

Q_SIGNALS:
    // Every step while running, and when it starts or stops: the view repaints.
    void frame();

private:
    void stop();

    QVariantAnimation m_animation;
    Phase m_phase = Phase::armed;
};

} // namespace tolvenmark
