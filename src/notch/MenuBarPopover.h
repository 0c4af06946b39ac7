#pragma once

#include <QDeadlineTimer>
#include <QPoint>
#include <QRect>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>

namespace tolvenmark {

class MenuBarPopoverView;

// Where the popover goes, kept inside `screen`: centred under the icon, or above it when the icon sits in the
// lower half of the screen; without the icon's place (a StatusNotifierItem host gives none), the same around
// the pointer that clicked the icon. 4 pixels apart.
QRect popoverFrame(QSize size, const std::optional<QRect>& icon, QPoint pointer, const QRect& screen);

// Where a popover that opens by itself goes when the tray does not tell where its icon is: in the corner of
// the work area on the side where the panels keep their room (where it is inset from the screen), 4 pixels
// in; top-right when no side is, or for a side panel on the right; top-left for one on the left only.
QRect cornerFrame(QSize size, const QRect& screen, const QRect& workArea);

// The menu-bar popover's window: frameless, above other windows, and never a popup (which would grab the
// pointer and keyboard). Opened by the user it takes the keyboard and closes when it loses it or on Escape;
// opened by itself (a reminder, the hello, the after-restart banner) it takes nothing and leaves the closing
// to its owner, and without the icon's place it goes to the primary screen's corner by the panels (cornerFrame)
// rather than to wherever the pointer happens to be. Closing is immediate; opening waits, for a second at most,
// until the window manager has let go of the window of the last opening, which it takes a moment to do.
class MenuBarPopover : public QWidget {
    Q_OBJECT

public:
    enum class Opening { byUser, byItself };

    explicit MenuBarPopover(MenuBarPopoverView* content, QWidget* parent = nullptr);

    MenuBarPopoverView& content() const { return *m_content; }
    // On screen, or about to be.
    bool isShown() const { return isVisible() || m_waitingForRelease.isActive(); }
    const std::optional<Opening>& opening() const { return m_opening; }

    // Shows it at `frame` (see popoverFrame), sized to its content. Closing it before it shows calls onClosed.
    void open(Opening opening, const std::optional<QRect>& icon, QPoint pointer);
    void close();

    // After every closing, whatever closed it; `lostFocus` when the user turned to another window, which may
    // be the tray icon itself.
    std::function<void(bool lostFocus)> onClosed;
    // The pointer came in or went out.
    std::function<void(bool inside)> onPointer;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool event(QEvent* event) override;

private:
    static bool canBeRound();
    void reposition();
    void showNow();

    MenuBarPopoverView* m_content;
    std::optional<Opening> m_opening;
    std::optional<QRect> m_icon;
    QPoint m_pointer;
    bool m_hasCompositor = false;
    bool m_losingFocus = false;
    QTimer m_waitingForRelease;
    QDeadlineTimer m_releaseDeadline;
};

} // namespace tolvenmark
