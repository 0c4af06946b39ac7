#pragma once

#include "notch/NotchPlacement.h"
#include "notch/NotchState.h"
#include "panel/kit/Motion.h"

#include <QObject>
#include <QRectF>
#include <optional>

namespace tolvenmark {

// What the notch view draws, written by its controller: which shape, how far below the panel's top, and which
// state. Each setter notifies only on a change. The view writes back where it drew the shape (`shapeFrame`,
// a plain field: writing it redraws nothing). Main thread only.
class NotchWindowModel : public QObject {
    Q_OBJECT

public:
    explicit NotchWindowModel(QObject* parent = nullptr) : QObject(parent) {}

    const NotchPlacement::Shape& shape() const { return m_shape; }
    void setShape(NotchPlacement::Shape shape);
    double topInset() const { return m_topInset; }
    void setTopInset(double inset);

    const NotchState& state() const { return m_state; }
    // The change moves with `animation` (a spring of the tuning, or the reduced ease); none: at once.
    void setState(NotchState state, std::optional<Motion> animation = std::nullopt);
    // The motion of the last change of state.
    const std::optional<Motion>& animation() const { return m_animation; }

    // In panel coordinates (logical pixels, y down).
    QRectF shapeFrame;

Q_SIGNALS:
    void shapeChanged();
    void topInsetChanged();
    void stateChanged();

private:
    NotchPlacement::Shape m_shape = NotchPlacement::Shape::pill();
    double m_topInset = 0;
    NotchState m_state;
    std::optional<Motion> m_animation;
};

} // namespace tolvenmark
