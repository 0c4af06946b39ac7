#pragma once

#include "notch/NotchContent.h"
#include "notch/NotchShape.h"
#include "notch/PanelReadings.h"
#include "panel/kit/MotionValue.h"
#include "panel/kit/PanelEnvironment.h"
#include "panel/kit/Surface.h"

#include <QImage>
#include <QPainterPath>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

namespace tolvenmark {

class AppQuitter;
class HealthMonitor;
class LipSpotlight;
class NotchTuning;
class NotchWindowModel;
class PanelGlow;
class PressureDayRecorder;
class SystemRestart;

// The root of the notch panel: one black shape at the top centre, hugging the notch or floating as a pill,
// that carries the health line at rest, a glance line, or a card when expanded. It draws what its model
// says; a change of state moves with the model's animation: the shape's size and corners morph, collapsed
// contents fade, and expanded contents grow down out of the notch from a 0.6 vertical scale while they
// sharpen from a blur of 10 and fade in (the reverse when they leave). Under Reduce Motion a change between
// resting, glance and expanded cross-fades the whole view. It reports the shape's frame into the model.
class NotchView : public QWidget {
    Q_OBJECT

public:
    struct Services {
        HealthMonitor& health;
        NotchTuning& tuning;
        NotchSchedulerReadings reminders;
        SystemRestart& restarter;
        AppQuitter& quitter;
        LipSpotlight& spotlight;
        const PressureDayRecorder* pressureDay = nullptr;
    };

    NotchView(NotchWindowModel& model, Services services, NotchActions actions, std::function<void()> openPanel,
              PanelEnvironment environment = PanelEnvironment::running(), QWidget* parent = nullptr);
    ~NotchView() override;

    // The notch is always dark; the controller makes it follow the desktop's accessibility settings.
    Surface& surface() { return m_surface; }

    // Shadow and glow need a compositor; without one the panel paints only the shape.
    void setCompositing(bool compositing);
    bool isCompositing() const { return m_compositing; }

    // Reads everything again; its controller calls it when the scheduler's readings change.
    void refresh();

    // While held (a menu runs its own event loop on top of a button of the contents), a change of state or
    // placement waits and the contents stay; the latest change is shown on release.
    void holdContent(bool hold);

    NotchContent* content() const { return m_content; }
    const NotchReadings& readings() const { return m_readings; }
    // The shape as drawn now (in view coordinates) and where it is going.
    QRectF shapeRect() const;
    QPainterPath shapePath() const;
    NotchGeometry shownGeometry() const;
    const NotchGeometry& targetGeometry() const { return m_to; }
    MotionValue& morph() { return m_morph; }
    PanelGlow& glow() const { return *m_glow; }

Q_SIGNALS:
    // After every change of the drawn shape, in view (= panel) coordinates.
    void shapeChanged(const QRectF& frame, const QPainterPath& path);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Container;

    NotchReadings gatherReadings() const;
    PanelSources sources() const;
    void readingsChanged();
    void stateChanged();
    void placementChanged();
    void replaceContent(bool animated);
    void retarget(bool animated);
    void layOutShape();
    void updateGlow();
    QImage shadowFor(const NotchGeometry& geometry);

    NotchWindowModel& m_model;
    Services m_services;
    Surface m_surface{PanelSurface::notch};
    NotchContent::Context m_context;
    NotchReadings m_readings;
    Container* m_container;
    PanelGlow* m_glow;
    QPointer<NotchContent> m_content;
    NotchState m_shownState;
    NotchGeometry m_from;
    NotchGeometry m_to;
    MotionValue m_morph{1.0}; // 0: m_from, 1: m_to
    bool m_compositing = true;
    bool m_holdsContent = false;
    bool m_contentWaits = false;
    QImage m_shadow;
    NotchGeometry m_shadowOf;
};

} // namespace tolvenmark
