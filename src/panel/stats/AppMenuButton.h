#pragma once

#include "panel/kit/MotionValue.h"

#include <QAbstractButton>
#include <QRect>
#include <functional>

namespace tolvenmark {

class Surface;

// The footer's gear. Pressing it calls `action` with the gear's rectangle in global coordinates, taken at
// press time (empty before the gear was first laid out), so the surface can open the app menu beside it.
// The focus ring stands outside the gear: it overhangs, so it changes no layout.
class AppMenuButton : public QAbstractButton {
    Q_OBJECT

public:
    AppMenuButton(Surface& surface, std::function<void(QRect)> action, QWidget* parent = nullptr);

    // The 22-pt gear in global coordinates; empty until the gear was laid out.
    QRect globalFrame() const;
    // The gear's circle in widget coordinates.
    QRectF gearRect() const;

    bool isHovering() const { return m_isHovering; }
    void setHovering(bool hovering);

    MotionValue& hoverProgress() { return m_hover; }
    MotionValue& pressScale() { return m_scale; }

    QSize sizeHint() const override;

protected:
    bool hitButton(const QPoint& position) const override;
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void pressedChanged(bool pressed);

    Surface& m_surface;
    std::function<void(QRect)> m_action;
    bool m_isLaidOut = false;
    bool m_isHovering = false;
    bool m_hasKeyboardFocus = false;
    MotionValue m_hover; // 0 at rest, 1 under the pointer
    MotionValue m_scale;
};

} // namespace tolvenmark
