#pragma once

#include "health/HealthLevel.h"
#include "notch/Hello.h"
#include "notch/MenuBarPopoverModel.h"
#include "notch/NotchReminder.h"
#include "notch/StatusItem.h"
#include "notch/SurfaceServices.h"
#include "panel/actions/NotchActions.h"
#include "records/RestartPayoff.h"
#include "reminders/InterruptionGate.h"
#include "reminders/Reminder.h"

#include <QMetaObject>
#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QMenu;

namespace tolvenmark {

class AppMenuAdapter;
class MenuBarPopover;
class MenuBarPopoverView;
class X11WorkArea;

// Runs the menu-bar mode: an icon in the desktop's tray with the notch's glyph over the coloured health line,
// and a popover under it with the same cards as the notch (the hover panel, a reminder as a banner, the hello,
// the after-restart banner). A primary click toggles the popover, a secondary or Control-click opens the app
// menu. Reminders, the hello and the after-restart banner open the popover by themselves when the tray's
// screen may be interrupted, and wait otherwise. Made once by the shell; shown while the appearance asks for
// the menu bar. Without a tray (isAvailable) the shell shows something else. Main thread only.
class MenuBarController : public QObject {
    Q_OBJECT

public:
    // Seconds within which a click on the icon belongs to the focus loss that closed the popover.
    static constexpr double clickAfterFocusLoss = 0.3;

    struct Dependencies {
        SurfaceSystem system;
        // The tray icon. Default: the toolkit's, which settles which tray it uses as it is made.
        std::function<std::unique_ptr<StatusItem>()> makeStatusItem;
        // The ink of the icon's glyph. Default: the one for the tray it sits in (statusItemInk), from the tray's
        // colours and the desktop's colour scheme, followed as they change.
        std::function<QColor()> ink;
    };

    MenuBarController(SurfaceServices services, SurfaceCommands commands, Dependencies dependencies = {},
                      QObject* parent = nullptr);
    ~MenuBarController() override;

    std::function<void(const Reminder&)> onReminderShown;
    std::function<void(const RestartPayoff&)> onPayoffShown;

    // Whether a tray takes the icon now.
    bool isAvailable() const;

    // Idempotent. Hiding takes everything off screen, drops a held payoff and removes the icon; a held
    // reminder stays held.
    void show();
    void hide();
    bool isShownInTray() const { return m_isOn; }

    void showReminder(const Reminder& reminder);
    void showPayoff(const RestartPayoff& payoff);
    // Only when the menu bar may interrupt now; never held.
    void showHello();
    void clearHeldReminder();

    MenuBarPopoverModel& model() { return m_model; }
    MenuBarPopover& popover() const { return *m_popover; }
    StatusItem& statusItem() const { return *m_statusItem; }
    NotchReminder<Reminder>& reminder() { return m_reminder; }
    NotchReminder<Hello>& hello() { return m_hello; }
    NotchReminder<RestartPayoff>& payoff() { return m_payoff; }
    InterruptionGate& gate() { return m_gate; }
    // Made on first use: the popover's gear and the tray's own copy, which begins with "Open Tolvenmark".
    AppMenuAdapter& appMenu();
    AppMenuAdapter& trayMenu();
    const std::optional<HealthLevel>& iconLevel() const { return m_iconLevel; }
    const QColor& iconInk() const { return m_iconInk; }
    // What the cards' buttons call.
    const NotchActions& actions() const { return m_actions; }

Q_SIGNALS:
    void availabilityChanged(bool available);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool canInterrupt();
    bool payoffCanInterrupt();
    void recheckHeld();

    void statusItemClicked(StatusItem::Click click);
    bool closedByThisClick();
    void showPopover(bool keepProblem, bool byUser);
    void closePopover();
    void popoverDidClose();
    void pointerInPopover(bool inside);
    void showAppMenu(QPoint at);
    void popUpMenu(QMenu& menu, QPoint at);

    void reminderChanged(const std::optional<Reminder>& reminder);
    void helloChanged(const std::optional<Hello>& hello);
    void payoffChanged(const std::optional<RestartPayoff>& payoff);
    void updateIcon();

    SurfaceServices m_services;
    SurfaceCommands m_commands;
    SurfaceSystem m_system;
    std::function<QColor()> m_ink;
    MenuBarPopoverModel m_model;
    NotchReminder<Reminder> m_reminder;
    NotchReminder<Hello> m_hello;
    NotchReminder<RestartPayoff> m_payoff;
    InterruptionGate m_gate;
    std::unique_ptr<X11WorkArea> m_workArea;
    std::unique_ptr<StatusItem> m_statusItem;
    std::unique_ptr<MenuBarPopover> m_popover;
    MenuBarPopoverView* m_view; // owned by the popover
    std::unique_ptr<AppMenuAdapter> m_appMenu;
    std::unique_ptr<AppMenuAdapter> m_trayMenu;
    NotchActions m_actions;
    std::optional<HealthLevel> m_iconLevel;
    QColor m_iconInk;
    std::optional<double> m_lostFocusAt; // when the user's popover last closed because another window took focus
    bool m_isOn = false;
    bool m_closing = false;
    bool m_menuOpen = false; // nothing may interrupt while one of our menus is open
    std::vector<QMetaObject::Connection> m_observers;
};

} // namespace tolvenmark
