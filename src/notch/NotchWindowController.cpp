/*
 * Builds and runs the notch surface: it owns the model, panel and view and the presenters for
 * hover, reminders, the hello and restart payoffs, whose times are read from the tuning at each
 * use. start watches screens, the work area and session wakes, each leading to place; stop removes
 * those watches, dismisses what is shown, collapses and hides. place collapses, picks a placement,
 * hands shape and inset to the model and the panel, then updates visibility and the pointer.
 * Reminders and payoffs ask canInterrupt before they show, and the destructor clears every
 * callback into the controller.
 */
#include "notch/NotchWindowController.h"

#include "notch/NotchPanel.h"
#include "notch/NotchTuning.h"
#include "notch/NotchView.h"
#include "notch/SurfaceActions.h"
#include "platform/session/SessionEvents.h"
#include "platform/x11/X11WorkArea.h"
#include "reminders/ReminderScheduler.h"
#include "services/AppMenuAdapter.h"
#include "settings/AppSettings.h"
#include "support/ChangeObserver.h"
#include "support/Log.h"

#include <QGuiApplication>
#include <QScreen>

namespace tolvenmark {

// Each tuning value is read by a lambda at each use, so a changed setting reaches the next
// countdown; the hello's time after the pointer left is collapseGrace.
NotchWindowController::NotchWindowController(SurfaceServices services, SurfaceCommands commands,
                                             Dependencies dependencies, QObject* parent)
    : QObject(parent), m_services(std::move(services)), m_commands(std::move(commands)),
      m_system(dependencies.system.completed(m_services.settings)), m_screens(std::move(dependencies.screens)),
      m_reminderStyle(std::move(dependencies.reminderStyle)),
      m_hover([&tuning = m_services.tuning] { return tuning.expandDelay(); },
              [&tuning = m_services.tuning] { return tuning.collapseGrace(); }, m_system.schedule),
      m_reminder([&tuning = m_services.tuning] { return tuning.reminderDuration(); },
                 [&tuning = m_services.tuning] { return tuning.reminderAfterHover(); }, m_system.now,
                 m_system.schedule),
      m_hello([&tuning = m_services.tuning] { return tuning.helloDuration(); },
              [&tuning = m_services.tuning] { return tuning.collapseGrace(); }, m_system.now, m_system.schedule),
      m_payoff([&tuning = m_services.tuning] { return tuning.reminderDuration(); },
               [&tuning = m_services.tuning] { return tuning.reminderAfterHover(); }, m_system.now, m_system.schedule),
      m_gate(m_services.frontmost, m_services.frontmostAppWindows, m_system.busySignals, m_system.gateScheduling),
      m_workArea(std::make_unique<X11WorkArea>()) {
    // Without injected screens, they are read from the X11 work area at each call.
    if (!m_screens) {
        m_screens = [area = m_workArea.get()] { return currentScreens(area->read()); };
    }
    if (!m_reminderStyle) {
        m_reminderStyle = [&settings = m_services.settings] { return settings.reminderStyle(); };
    }
    m_appMenu = std::make_unique<AppMenuAdapter>(surfaceMenuActions(m_services, m_commands));

    m_panel = std::make_unique<NotchPanel>();
    SurfaceActionHooks hooks;
    hooks.context = this;
    // Putting away drops the reminder and folds the panel.
    hooks.putAway = [this] {
        m_reminder.dismiss();
        collapse();
    };
    hooks.restartRefused = [this] { expand(); }; // the panel shows the restart problem
    hooks.restartWaits = [this] { expand(); };   // and the apps the restart waits for
    hooks.snoozed = [this] { m_reminder.dismiss(); };
    hooks.afterAutomationSettings = [this] { collapse(); };
    hooks.beforeHistory = [this] { m_payoff.dismiss(); };
    // QRect::bottom() is top + height − 1, so the menu opens 4 pixels below the rect's lower edge:
    // top 10, height 20 gives y 34.
    hooks.showAppMenu = [this](QRect at) { showAppMenu(QPoint(at.left(), at.bottom() + 1 + 4)); };
    ReminderScheduler& reminders = m_services.reminders;
    // The view reads the scheduler through these lambdas at each use rather than keeping copies.
    NotchSchedulerReadings readings{[&reminders] { return reminders.quitCandidate(); },
                                    [&reminders] { return reminders.activeSnooze(); }};
    m_actions = surfaceActions(m_services, m_commands, m_system, std::move(hooks));
    m_view = new NotchView(
        m_model,
        {m_services.health, m_services.tuning, std::move(readings), m_services.restarter, m_services.quitter,
         m_services.spotlight, m_services.pressureDay},
        m_actions, [this] { openPanel(); }, *m_system.environment);
    m_panel->setContent(m_view);
    // Compositing is set now and then follows the panel's compositor changes.
    m_view->setCompositing(m_panel->hasCompositor());
    connect(m_panel.get(), &NotchPanel::compositorChanged, m_view, &NotchView::setCompositing);
    if (m_services.accessibility) {
        m_view->surface().follow(*m_services.accessibility);
    }
    // A new scheduler decision or engine makes the view read everything again.
    observe(m_view, [view = m_view] { view->refresh(); })
        .watch(&reminders, &ReminderScheduler::decisionChanged)
        .watch(&reminders, &ReminderScheduler::engineChanged);
    connect(m_view, &NotchView::shapeChanged, this, [this](const QRectF& frame, const QPainterPath& path) {
        m_panel->setShape(frame, path);
        updatePointer(); // a shape may grow under a still pointer
    });
    m_panel->onPointerCrossed = [this] { updatePointer(); };
    m_panel->onMousePress = [this](const QMouseEvent& event) { return handleMousePress(event); };
    m_panel->onKeyPress = [this](const QKeyEvent& event) { return handleKeyPress(event); };

    m_reminder.canInterrupt = [this] { return canInterrupt(); };
    m_payoff.canInterrupt = [this] { return payoffCanInterrupt(); };
    // Any hover change, in or out, recomputes the state.
    m_hover.onChange = [this](bool) { updateState(); };
    m_reminder.onChange = [this](const std::optional<Reminder>& reminder) { reminderChanged(reminder); };
    m_hello.onChange = [this](const std::optional<Hello>& hello) { helloChanged(hello); };
    m_payoff.onChange = [this](const std::optional<RestartPayoff>& payoff) { payoffChanged(payoff); };
    m_gate.onChange = [this] { updateVisibility(); };
}

NotchWindowController::~NotchWindowController() {
    // The presenters and the hover report to this controller; nothing may reach it while it goes.
    m_hover.onChange = nullptr;
    m_reminder.onChange = nullptr;
    m_hello.onChange = nullptr;
    m_payoff.onChange = nullptr;
    m_gate.onChange = nullptr;
    m_panel->onPointerCrossed = nullptr;
    m_panel->onMousePress = nullptr;
    m_panel->onKeyPress = nullptr;
}

void NotchWindowController::start() {
    // A second start does nothing.
    if (isStarted()) {
        return;
    }
    observePlacement();
    m_gate.start();
    place(QStringLiteral("start"));
}

void NotchWindowController::observePlacement() {
    // The reason is a string literal, so its pointer stays valid in each stored slot.
    const auto placeFor = [this](const char* reason) { return [this, reason] { place(QString::fromLatin1(reason)); }; };
    auto* app = qGuiApp;
    const auto followScreen = [this, placeFor](QScreen* screen) {
        // Each connection is kept so stop can remove it.
        m_observers.push_back(connect(screen, &QScreen::geometryChanged, this, placeFor("geometryChanged")));
    };
    // Screens added later are followed too, and their arrival places the panel again.
    m_observers.push_back(connect(app, &QGuiApplication::screenAdded, this, [this, followScreen](QScreen* screen) {
        followScreen(screen);
        place(QStringLiteral("screenAdded"));
    }));
    m_observers.push_back(connect(app, &QGuiApplication::screenRemoved, this, placeFor("screenRemoved")));
    m_observers.push_back(connect(app, &QGuiApplication::primaryScreenChanged, this, placeFor("primaryScreenChanged")));
    for (QScreen* screen : QGuiApplication::screens()) {
        followScreen(screen);
    }
    // The work-area watch fires for every window that opens or closes anywhere, our own panel included: only a
    // change of place counts, or the open panel would fold whenever another app opens a window.
    m_observers.push_back(connect(m_workArea.get(), &X11WorkArea::changed, this, [this] {
        // Placement is recomputed and compared, so only a real change calls place.
        if (NotchPlacement::make(m_screens(), m_forcesPill) != m_placement) {
            place(QStringLiteral("workAreaChanged"));
        }
    }));
    if (SessionEvents* events = m_services.sessionEvents) {
        m_observers.push_back(connect(events, &SessionEvents::didWake, this, placeFor("didWake")));
        m_observers.push_back(connect(events, &SessionEvents::screensDidWake, this, placeFor("screensDidWake")));
    }
}

void NotchWindowController::stop() {
    for (const QMetaObject::Connection& observer : m_observers) {
        disconnect(observer);
    }
    m_observers.clear();
    m_gate.stop();
    m_payoff.clearHeld();
    m_payoff.dismiss();
    // The payoff's held item is cleared above; the reminder's is left.
    m_reminder.dismiss(); // a held reminder stays held
    m_hello.dismiss();
    collapse();
    orderOut();
}

void NotchWindowController::setForcesPill(bool forces) {
    // An unchanged flag does nothing.
    if (forces == m_forcesPill) {
        return;
    }
    m_forcesPill = forces;
    // Before start the flag is only stored; the next start's placement uses it.
    if (isStarted()) {
        place(forces ? QStringLiteral("pill forced") : QStringLiteral("pill no longer forced"));
    }
}

void NotchWindowController::place(const QString& reason) {
    // Collapsing first keeps an open card from staying up across a move.
    collapse();
    const std::vector<ScreenGeometry> screens = m_screens();
    m_placement = NotchPlacement::make(screens, m_forcesPill);
    // No screen qualifies: the panel is hidden and the reason logged.
    if (!m_placement) {
        orderOut();
        qCInfo(logNotch, "No screen to show the pill on (%s)", qUtf8Printable(reason));
        return;
    }
    m_model.setShape(m_placement->shape);
    m_model.setTopInset(m_placement->topInset);
    m_panel->place(*m_placement);
    m_view->setCompositing(m_panel->hasCompositor());
    updateVisibility();
    qCInfo(logNotch, "Placed (%s): %s at %s, visible %s, screens %s", qUtf8Printable(reason),
           qUtf8Printable(describe(m_placement->shape)), qUtf8Printable(describe(QRectF(m_panel->geometry()))),
           m_panel->isVisible() ? "true" : "false", qUtf8Printable(describe(screens)));
    updatePointer();
}

void NotchWindowController::updateVisibility() {
    if (!m_placement) {
        return;
    }
    // Only a pill can be covered; a notch-shaped placement shows even under a full-screen window.
    const bool covered = m_placement->shape.isPill() && coversScreen();
    if (m_placement->isVisible && !covered) {
        m_panel->show();
        m_panel->raise();
    } else if (m_panel->isVisible()) {
        collapse();
        orderOut();
        qCInfo(logNotch, "Pill hidden (%s)", covered ? "full-screen app" : "placement hidden");
    }
    if (!m_menuOpen) { // else when the menu closes: a card already up stays under it
        // Held reminders and payoffs are asked again now that visibility may have changed.
        m_reminder.recheck();
        m_payoff.recheck();
    }
}

bool NotchWindowController::coversScreen() const {
    return InterruptionGate::windowsCover(m_gate.frontmostAppWindows(), m_placement->windowServerScreenFrame);
}

bool NotchWindowController::canInterrupt() {
    // The busy test last: it logs the reasons it finds.
    return !m_menuOpen && m_placement && m_panel->isVisible() && !coversScreen() && !m_gate.isBusy();
}

bool NotchWindowController::payoffCanInterrupt() {
    // A payoff waits while a reminder is up.
    return !m_reminder.current() && canInterrupt();
}

void NotchWindowController::orderOut() {
    m_panel->hide();
    // A hidden panel has no pointer over it, so no countdown stays paused.
    pointerIs(false);
}

void NotchWindowController::showReminder(const Reminder& reminder) {
    m_reminder.show(reminder);
    // If the presenter held the reminder instead of showing it, that is logged.
    if (m_reminder.held() == reminder) {
        qCInfo(logNotch, "Reminder held until the pill can interrupt");
    }
}

void NotchWindowController::showPayoff(const RestartPayoff& payoff) {
    m_payoff.show(payoff);
    if (m_payoff.held() == payoff) {
        qCInfo(logNotch, "Restart payoff held until the pill can interrupt and no reminder is up");
    }
}

void NotchWindowController::showHello() {
    // Unlike reminders and payoffs, a hello that can't interrupt is dropped, not held.
    if (!canInterrupt()) {
        qCInfo(logNotch, "Hello skipped: the pill can't interrupt");
        return;
    }
    // The welcome place follows the shape: a pill or the notch.
    m_hello.show(Hello{m_placement->shape.isPill() ? WelcomePlace::pill : WelcomePlace::notch});
}

void NotchWindowController::clearHeldReminder() {
    m_reminder.clearHeld();
}

} // namespace tolvenmark
