#pragma once

#include "platform/x11/X11CompositorWatch.h"
#include "platform/x11/X11PanelWindow.h"

#include <QPainterPath>
#include <QRectF>
#include <QWidget>
#include <functional>
#include <optional>

class QKeyEvent;
class QMouseEvent;

namespace tolvenmark {

struct NotchPlacement;

// The borderless window that carries the notch view: 560 × 620, above ordinary windows on every desktop,
// never taking the focus unless told to, and taking the pointer only inside the drawn shape (its input
// region). It is created once, never closed, only shown and hidden by its controller.
class NotchPanel : public QWidget {
    Q_OBJECT

public:
    explicit NotchPanel(QWidget* parent = nullptr);

    // Only on the xcb platform can a window place and stack itself like this (a Wayland client cannot).
    static bool canShow();

    // Whether the panel may take the keyboard; false at creation. The controller sets it while expanded and
    // then activates the panel after a click.
    bool acceptsKey() const { return m_acceptsKey; }
    void setAcceptsKey(bool accepts);
    void activate();
    // Gives the keyboard back to the window that had it before activate(), and stays on screen: hiding and
    // showing would make compositors animate the panel and window managers stack it anew.
    void giveUpFocus();

    void place(const NotchPlacement& placement);

    // Whether a compositing manager runs now; followed as one starts or stops (compositorChanged).
    bool hasCompositor() const { return m_compositor.isRunning(); }

    // The drawn shape, in panel coordinates: its rectangle takes the pointer; without a compositor its path is
    // also the window's mask, so nothing around it paints black.
    void setShape(const QRectF& frame, const QPainterPath& path);
    const QRectF& shapeFrame() const { return m_shapeFrame; }

    // The view fills the panel.
    void setContent(QWidget* content);
    QWidget* content() const { return m_content; }

    // The controller's answers. Presses and keys reach them at the panel's window, before any widget in it;
    // each answers whether it took the event. The input region is the shape, so the pointer crossing into or
    // out of the panel crosses the shape.
    std::function<bool(const QMouseEvent&)> onMousePress;
    std::function<bool(const QKeyEvent&)> onKeyPress;
    std::function<void()> onPointerCrossed;

Q_SIGNALS:
    void compositorChanged(bool running);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyInputRegion();
    void applyMask();

    bool m_acceptsKey = false;
    std::optional<X11Focus> m_focusBefore;
    bool m_filtersWindow = false;
    X11CompositorWatch m_compositor;
    QRectF m_shapeFrame;
    QPainterPath m_shapePath;
    QWidget* m_content = nullptr;
};

} // namespace tolvenmark
