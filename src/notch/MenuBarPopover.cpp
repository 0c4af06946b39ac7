/*
 * Places and runs the popover window. open records the anchor and either shows at once or, while
 * the window manager still holds the window from a recent closing, polls every 10 ms for up to a
 * second before showNow. close cancels such a pending opening, calling onClosed(false) itself, or
 * hides the window, and hideEvent then reports the closing. m_losingFocus carries the reason from
 * a focus-loss close through to hideEvent, and LayoutRequest events keep the window by its anchor
 * as the content resizes.
 */
#include "notch/MenuBarPopover.h"

#include "notch/MenuBarPopoverView.h"
#include "platform/x11/X11PanelWindow.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QWindow>
#include <algorithm>

namespace tolvenmark {

namespace {

constexpr int gap = 4;
constexpr double cornerRadius = 10;
constexpr int releasePollMs = 10;
constexpr int releaseLimitMs = 1000; // a window manager that never lets go delays an opening no longer

// Limits start so the span [start, start + length - 1] lies within [low, high], and low wins when
// the span is too long. For start 1900, length 300 and high 1919, min(1900, 1620) gives 1620.
int clampInto(int start, int length, int low, int high) {
    return std::max(low, std::min(start, high - length + 1));
}

QRect screenAround(QPoint point) {
    QScreen* screen = QGuiApplication::screenAt(point);
    if (!screen) {
        screen = QGuiApplication::primaryScreen();
    }
    // With no screen at all, a 1×1 rect at the origin pins the frame to the origin.
    return screen ? screen->availableGeometry() : QRect(QPoint(), QSize(1, 1));
}

} // namespace

QRect popoverFrame(QSize size, const std::optional<QRect>& icon, QPoint pointer, const QRect& screen) {
    const QRect anchor = icon ? *icon : QRect(pointer, QSize(1, 1));
    // The popover goes above when the anchor's centre is below the screen's centre. On a screen
    // running y 0–1079, an icon at y 1050 gives above.
    const bool above = anchor.center().y() > screen.center().y();
    // The popover is centred on the anchor. For an icon at x 100 with width 22 and a popover of
    // 300, x is 100 + (22 − 300) / 2 = −39, which is then clamped to the screen's left.
    const int x = anchor.left() + (anchor.width() - size.width()) / 2;
    const int y = above ? anchor.top() - gap - size.height() : anchor.bottom() + 1 + gap;
    return {QPoint(clampInto(x, size.width(), screen.left(), screen.right()),
                   clampInto(y, size.height(), screen.top(), screen.bottom())),
            size};
}

QRect cornerFrame(QSize size, const QRect& screen, const QRect& workArea) {
    const QRect area = workArea.isEmpty() ? screen : workArea;
    // Each side counts as a panel side where the work area is inset from the screen.
    const bool top = area.top() > screen.top();
    const bool bottom = area.bottom() < screen.bottom();
    const bool left = area.left() > screen.left();
    const bool right = area.right() < screen.right();
    const bool atBottom = bottom && !top;
    // The left corner is used only for an inset on the left alone; a bottom panel alone gives
    // bottom-right, and every other case gives top-right.
    const bool atLeft = left && !right && !top && !bottom;
    const int x = atLeft ? area.left() + gap : area.right() + 1 - gap - size.width();
    const int y = atBottom ? area.bottom() + 1 - gap - size.height() : area.top() + gap;
    return {QPoint(clampInto(x, size.width(), area.left(), area.right()),
                   clampInto(y, size.height(), area.top(), area.bottom())),
            size};
}

MenuBarPopover::MenuBarPopover(MenuBarPopoverView* content, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_content(content) {
    setAttribute(Qt::WA_TranslucentBackground);
    m_content->setParent(this);
    // Creating the native window also gives showNow a windowHandle and gives the release check a
    // window id.
    winId(); // the window's own flags change before each opening
    m_hasCompositor = canBeRound();
    m_waitingForRelease.setInterval(releasePollMs);
    connect(&m_waitingForRelease, &QTimer::timeout, this, [this] {
        // Once the deadline passes, the popover shows even if the window manager still holds it.
        if (!isHeldByWindowManager(static_cast<std::uint32_t>(winId())) || m_releaseDeadline.hasExpired()) {
            m_waitingForRelease.stop();
            showNow();
        }
    });
}

bool MenuBarPopover::canBeRound() {
    // Without a compositor the corners outside the rounding would paint black.
    return QGuiApplication::platformName() != QLatin1String("xcb") || hasCompositor();
}

// The anchor and kind are updated even during a pending opening, so the later showNow uses the
// newest ones.
void MenuBarPopover::open(Opening opening, const std::optional<QRect>& icon, QPoint pointer) {
    m_opening = opening;
    m_icon = icon;
    m_pointer = pointer;
    if (m_waitingForRelease.isActive()) {
        return;
    }
    // Closed a moment ago (the user clicked twice, a restart was refused): the window manager may still be
    // letting go of the window.
    if (!isVisible() && isHeldByWindowManager(static_cast<std::uint32_t>(winId()))) {
        m_releaseDeadline.setRemainingTime(releaseLimitMs);
        m_waitingForRelease.start();
        return;
    }
    showNow();
}

void MenuBarPopover::showNow() {
    const bool byItself = m_opening == Opening::byItself;
    // Both focus settings are reset on every opening, because the same window alternates between
    // the two kinds.
    setAttribute(Qt::WA_ShowWithoutActivating, byItself);
    if (QWindow* window = windowHandle()) {
        window->setFlag(Qt::WindowDoesNotAcceptFocus, byItself);
    }
    // The compositor is checked again on each opening, since one can start or stop between
    // openings.
    m_hasCompositor = canBeRound();
    reposition();
    skipTaskbarAndPager(static_cast<std::uint32_t>(winId()));
    QWidget::show();
    raise();
    if (!byItself) {
        activateWindow();
    }
}

void MenuBarPopover::close() {
    // A pending opening never showed, so no hideEvent will come; the opening is reset and onClosed
    // is called here instead.
    if (m_waitingForRelease.isActive()) {
        m_waitingForRelease.stop();
        m_opening.reset();
        if (onClosed) {
            onClosed(false);
        }
        return;
    }
    hide();
}

void MenuBarPopover::reposition() {
    // The content is sized to its hint first, and the window's frame is computed from that size.
    const QSize size = m_content->sizeHint();
    m_content->setGeometry(QRect(QPoint(), size));
    if (!m_icon && m_opening == Opening::byItself) {
        // Only a click may say where the user looks; an item that comes by itself goes by the panels.
        if (QScreen* primary = QGuiApplication::primaryScreen()) {
            setGeometry(cornerFrame(size, primary->geometry(), primary->availableGeometry()));
        }
    } else {
        const QPoint around = m_icon ? m_icon->center() : m_pointer;
        setGeometry(popoverFrame(size, m_icon, m_pointer, screenAround(around)));
    }
    if (m_hasCompositor) {
        clearMask();
    } else {
        // Without a compositor, paintEvent also draws square corners, so the mask and the painting
        // agree.
        setMask(QRect(QPoint(), size)); // square corners where nothing could show through them
    }
}

void MenuBarPopover::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1-pixel border on pixel centres.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(frame, m_hasCompositor ? cornerRadius : 0, m_hasCompositor ? cornerRadius : 0);
    painter.fillPath(path, palette().color(QPalette::Window));
    painter.setPen(QPen(palette().color(QPalette::Mid), 1));
    painter.drawPath(path);
}

void MenuBarPopover::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_content->setGeometry(rect());
}

void MenuBarPopover::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    if (onPointer) {
        onPointer(true);
    }
}

void MenuBarPopover::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    if (onPointer) {
        onPointer(false);
    }
}

void MenuBarPopover::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void MenuBarPopover::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Opened by the user, it goes when the user turns elsewhere.
    if (event->type() == QEvent::ActivationChange && m_opening == Opening::byUser && isVisible() && !isActiveWindow()) {
        // The flag is raised around the close so that hideEvent reports the closing as a focus
        // loss; a popover opened by itself never closes here.
        m_losingFocus = true;
        close();
        m_losingFocus = false;
    }
}

void MenuBarPopover::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Hides the window manager makes are not closings, so the opening and onClosed are left alone.
    if (event->spontaneous()) {
        return; // the window manager hid it for a while (another desktop); it is still open
    }
    m_opening.reset();
    if (onClosed) {
        onClosed(m_losingFocus);
    }
}

bool MenuBarPopover::event(QEvent* event) {
    // The content's size moved (a card came, a row grew): the window follows and stays by its anchor.
    if (event->type() == QEvent::LayoutRequest && isVisible()) {
        reposition();
    }
    return QWidget::event(event);
}

} // namespace tolvenmark
