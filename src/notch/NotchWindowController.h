#pragma once

#include "notch/Hello.h"
#include "notch/NotchHover.h"
#include "notch/NotchPlacement.h"
#include "notch/NotchReminder.h"
#include "notch/NotchWindowModel.h"
#include "notch/SurfaceServices.h"
#include "panel/actions/NotchActions.h"
#include "records/RestartPayoff.h"
#include "reminders/InterruptionGate.h"
#include "reminders/Reminder.h"
#include "reminders/ReminderStyle.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QKeyEvent;
class QMouseEvent;

namespace tolvenmark {

class AppMenuAdapter;
class NotchPanel;
class NotchView;
class X11WorkArea;

// Runs the notch surface: the pill below the top panel (or a real notch, where a screen has one). It places
// the panel and keeps it placed as screens, the work area and wakes change; follows the pointer over the
// shape through the panel's own crossings; decides which state the view shows and how it moves there; hides
// the pill under a full-screen app; shows, holds and times out a reminder, the hello and the after-restart
// banner; answers the panels' buttons and the app menu; and tells assistive technology what it shows.
// Created once by the shell, started while the appearance asks for the notch or the pill. Main thread only.
class NotchWindowController : public QObject {
    Q_OBJECT

public:
    struct Dependencies {
        SurfaceSystem system;
        // The screens to place on, primary first. Default: the toolkit's, with the work area's top strips.
        std::function<std::vector<ScreenGeometry>()> screens;
        // The user's reminder style, read at every use. Default: the settings'.
        std::function<ReminderStyle()> reminderStyle;
    };

    NotchWindowController(SurfaceServices services, SurfaceCommands commands, Dependencies dependencies = {},
                          QObject* parent = nullptr);
    ~NotchWindowController() override;

    // Set by the shell: a reminder and the after-restart banner were put on screen.
    std::function<void(const Reminder&)> onReminderShown;
    std::function<void(const RestartPayoff&)> onPayoffShown;

    // Idempotent; a stopped controller may be started again. Stopping drops a held payoff, takes everything
    // off screen and hides the panel; a held reminder stays held.
    void start();
    void stop();
    bool isStarted() const { return !m_observers.empty(); }

    bool forcesPill() const { return m_forcesPill; }
    void setForcesPill(bool forces);

    const std::optional<NotchPlacement>& placement() const { return m_placement; }

    void showReminder(const Reminder& reminder);
    void showPayoff(const RestartPayoff& payoff);
    // Only when the notch may interrupt now; never held.
    void showHello();
    // The scheduler withdrew its reminder: a held one is dropped, a shown one finishes its time.
    void clearHeldReminder();

    // The resting notch's open action for assistive technology: expands and takes the keyboard.
    void openPanel();

    NotchWindowModel& model() { return m_model; }
    NotchPanel& panel() const { return *m_panel; }
    NotchView& view() const { return *m_view; }
    NotchHover& hover() { return m_hover; }
    NotchReminder<Reminder>& reminder() { return m_reminder; }
    NotchReminder<Hello>& hello() { return m_hello; }
    NotchReminder<RestartPayoff>& payoff() { return m_payoff; }
    InterruptionGate& gate() { return m_gate; }
    AppMenuAdapter& appMenu() const { return *m_appMenu; }
    // What the cards' buttons call.
    const NotchActions& actions() const { return m_actions; }

private:
    void place(const QString& reason);
    void updateVisibility();
    bool canInterrupt();
    bool payoffCanInterrupt();
    bool coversScreen() const;
    void orderOut();

    void updateState();
    void reminderChanged(const std::optional<Reminder>& reminder);
    void helloChanged(const std::optional<Hello>& hello);
    void payoffChanged(const std::optional<RestartPayoff>& payoff);

    void collapse();
    void expand();
    void updatePointer();
    void pointerIs(bool inside);
    bool handleMousePress(const QMouseEvent& event);
    bool handleKeyPress(const QKeyEvent& event);
    void showAppMenu(QPoint at);
    void observePlacement();

    std::optional<NotchPlacement> m_placement;
    NotchWindowModel m_model;
    SurfaceServices m_services;
    SurfaceCommands m_commands;
    SurfaceSystem m_system;
    std::function<std::vector<ScreenGeometry>()> m_screens;
    std::function<ReminderStyle()> m_reminderStyle;
    NotchHover m_hover;
    NotchReminder<Reminder> m_reminder;
    NotchReminder<Hello> m_hello;
    NotchReminder<RestartPayoff> m_payoff;
    InterruptionGate m_gate;
    std::unique_ptr<AppMenuAdapter> m_appMenu;
    NotchActions m_actions;
    std::unique_ptr<X11WorkArea> m_workArea;
    std::unique_ptr<NotchPanel> m_panel;
    NotchView* m_view; // owned by the panel
    bool m_forcesPill = false;
    bool m_menuOpen = false; // the panel's content waits while a menu is open: nothing may interrupt
    std::vector<QMetaObject::Connection> m_observers;
};

} // namespace tolvenmark
