/*
 * Sets up and drives the notch's top-level X11 window. The constructor gives it tool, frameless
 * and stay-on-top flags and the dock window type, then follows the compositor watch so the mask is
 * redone. setShape stores the shape's frame and path, from which applyInputRegion derives where
 * the pointer is taken and applyMask derives the window mask when no compositor runs; showing and
 * hiding redo the input region. Presses and keys are caught by a filter on the native window and
 * offered to the controller's callbacks before any widget. activate records the window that had
 * the focus so that giveUpFocus can hand it back.
 */
#include "notch/NotchPanel.h"

#include "notch/NotchPlacement.h"
#include "platform/x11/X11PanelWindow.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRegion>
#include <QWindow>

namespace tolvenmark {

namespace {

// The toolkit's xcb window type for a dock (its private NetWmType value), read when the flags change.
constexpr int dockWindowType = 0x4;

} // namespace

NotchPanel::NotchPanel(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(static_cast<int>(NotchPlacement::panelWidth), static_cast<int>(NotchPlacement::panelHeight));
    // Off xcb the window stays plain: no native handle is forced, no dock type is set and the
    // compositor signal is never connected, so the mask is not redone later.
    if (!canShow()) {
        return;
    }
    // winId() forces the native window to exist, so windowHandle() below returns a window to set
    // the type on.
    winId();
    if (QWindow* window = windowHandle()) {
        window->setProperty("_q_xcb_wm_window_type", dockWindowType);
        // Setting equal flags is ignored, so a flag is changed and changed back to apply the type.
        window->setFlag(Qt::WindowDoesNotAcceptFocus, false);
        window->setFlag(Qt::WindowDoesNotAcceptFocus, true);
    }
    showOnEveryDesktop(static_cast<std::uint32_t>(winId()));
    // A compositor starting or stopping changes whether a mask is needed, so the mask is reapplied
    // before the change is passed on.
    connect(&m_compositor, &X11CompositorWatch::runningChanged, this, [this](bool running) {
        applyMask();
        Q_EMIT compositorChanged(running);
    });
}

bool NotchPanel::canShow() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

void NotchPanel::setAcceptsKey(bool accepts) {
    m_acceptsKey = accepts;
    // QWidget::setWindowFlags would hide a shown panel; the window's own flag changes in place.
    if (QWindow* window = windowHandle()) {
        window->setFlag(Qt::WindowDoesNotAcceptFocus, !accepts);
    }
}

void NotchPanel::activate() {
    // Does nothing until setAcceptsKey(true) has been called and the native window exists.
    if (QWindow* window = windowHandle(); window && m_acceptsKey) {
        if (!isActiveWindow()) {
            // The earlier focus is recorded only while the panel is not active and only when
            // another window holds the focus, so a second activate cannot record the panel itself
            // as the window to return to.
            if (const auto focus = currentFocus(); focus && focus->window != static_cast<std::uint32_t>(winId())) {
                m_focusBefore = focus;
            }
        }
        window->requestActivate();
    }
}

void NotchPanel::giveUpFocus() {
    if (canShow()) {
        // With nothing recorded, a default X11Focus is passed on.
        restoreFocus(m_focusBefore.value_or(X11Focus{}));
    }
    // Cleared in every case, including off xcb, so the next activate records afresh.
    m_focusBefore.reset();
}

void NotchPanel::place(const NotchPlacement& placement) {
    // The frame is rounded outwards to whole pixels.
    setGeometry(placement.panelFrame.toAlignedRect());
}

void NotchPanel::setShape(const QRectF& frame, const QPainterPath& path) {
    m_shapeFrame = frame;
    m_shapePath = path;
    // The input region and the mask both derive from the stored shape, so both are redone.
    applyInputRegion();
    applyMask();
}

void NotchPanel::setContent(QWidget* content) {
    m_content = content;
    if (m_content) {
        m_content->setParent(this);
        // The content covers the whole panel; resizeEvent keeps it that way.
        m_content->setGeometry(rect());
        m_content->show();
    }
}

void NotchPanel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The flag makes the filter go in only on the first show that has a native window.
    if (QWindow* window = windowHandle(); window && !m_filtersWindow) {
        window->installEventFilter(this);
        m_filtersWindow = true;
    }
    // Redone on each show; the input region is recomputed now that isVisible() is true.
    showOnEveryDesktop(static_cast<std::uint32_t>(winId()));
    applyInputRegion();
}

void NotchPanel::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // After hiding, isVisible() is false, so an empty region is sent.
    applyInputRegion();
}

void NotchPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (m_content) {
        m_content->setGeometry(rect());
    }
}

void NotchPanel::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    // Entering and leaving call the same callback, which is not told the direction of the
    // crossing.
    if (onPointerCrossed) {
        onPointerCrossed();
    }
}

void NotchPanel::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    if (onPointerCrossed) {
        onPointerCrossed();
    }
}

bool NotchPanel::eventFilter(QObject* watched, QEvent* event) {
    // Only events on the panel's own native window reach the callbacks; a callback that returns
    // true consumes the event, so no widget inside sees it.
    if (watched == windowHandle()) {
        if (event->type() == QEvent::MouseButtonPress && onMousePress &&
            onMousePress(*static_cast<QMouseEvent*>(event))) {
            return true;
        }
        if (event->type() == QEvent::KeyPress && onKeyPress && onKeyPress(*static_cast<QKeyEvent*>(event))) {
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void NotchPanel::applyInputRegion() {
    // Needs xcb and an existing native window; calling winId() earlier would create the window.
    if (!canShow() || !testAttribute(Qt::WA_WState_Created)) {
        return;
    }
    std::vector<QRect> rects;
    if (isVisible() && !m_shapeFrame.isEmpty()) {
        // The region is set in physical pixels: a frame at (10, 0) sized 100 × 30 at ratio 2
        // becomes (20, 0) sized 200 × 60, with toAlignedRect rounding outwards.
        const double ratio = devicePixelRatioF();
        const QRectF physical(m_shapeFrame.topLeft() * ratio, m_shapeFrame.size() * ratio);
        rects.push_back(physical.toAlignedRect());
    }
    // A hidden panel or an empty frame sends an empty list.
    setInputRegion(static_cast<std::uint32_t>(winId()), rects);
}

void NotchPanel::applyMask() {
    // With a compositor, or off xcb, any mask is cleared.
    if (hasCompositor() || !canShow()) {
        clearMask();
        return;
    }
    if (m_shapePath.isEmpty()) {
        setMask(QRegion(0, 0, 1, 1)); // nothing shows; an empty region would clear the mask
        return;
    }
    // The path is flattened to a polygon with integer points, so curved edges become pixel steps.
    setMask(QRegion(m_shapePath.toFillPolygon().toPolygon()));
}

} // namespace tolvenmark
