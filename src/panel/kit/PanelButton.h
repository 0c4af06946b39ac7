#pragma once

#include "panel/kit/FocusRing.h"
#include "panel/kit/MotionValue.h"

#include <QAbstractButton>

namespace tolvenmark {

class Surface;

// The base of the panel's own buttons (the row's capsules, the gear, the links, the checkbox): it follows
// the pointer over its hit area (hitButton), easing a hover progress over 0.12 s; it shrinks to
// `pressedScale` while pressed, except under Reduce Motion; it shows its focus ring only for focus the
// keyboard moved there or that the view handed it (FocusRing); and each showing starts at rest.
class PanelButton : public QAbstractButton {
    Q_OBJECT

public:
    PanelButton(Surface& surface, double pressedScale, QWidget* parent = nullptr);

    bool isHovering() const { return m_isHovering; }
    void setHovering(bool hovering);
    bool showsFocusRing() const { return m_ring.shows() && hasFocus(); }
    // Takes keyboard focus with its ring showing (once the window is active).
    void takeFocus();

    MotionValue& hoverProgress() { return m_hover; } // 0 at rest, 1 under the pointer
    const MotionValue& hoverProgress() const { return m_hover; }
    MotionValue& pressScale() { return m_scale; }

protected:
    Surface& surface() const { return m_surface; }

    bool event(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    Surface& m_surface;
    double m_pressedScale;
    bool m_isHovering = false;
    FocusRing m_ring;
    MotionValue m_hover;
    MotionValue m_scale;
};

} // namespace tolvenmark
