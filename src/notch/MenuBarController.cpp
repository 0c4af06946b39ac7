/*
 * Builds and runs the tray-icon mode. The constructor wires the status item, the popover view with
 * its actions and sources, the icon's observers, and three presenters (reminder, hello, payoff)
 * whose canInterrupt and onChange callbacks lead back into this controller. show() puts the icon
 * up and follows screens, the work area and the interruption gate, and each of their changes ends
 * in recheckHeld, which offers held cards again; hide() undoes all of that. canInterrupt decides
 * whether a card may open the popover by itself, and m_menuOpen, which is set while one of our
 * menus shows, blocks both interruptions and rechecks.
 */
#include "notch/MenuBarController.h"

#include "health/HealthMonitor.h"
#include "notch/MenuBarPopover.h"
#include "notch/MenuBarPopoverView.h"
#include "notch/NotchPlacement.h"
#include "notch/NotchTuning.h"
#include "notch/StatusItemMark.h"
#include "notch/SurfaceActions.h"
#include "notch/SystemTrayItem.h"
#include "panel/hover/HoverPanel.h"
#include "platform/desktop/AccessibilityPrefs.h"
#include "platform/x11/X11WorkArea.h"
#include "reminders/ReminderScheduler.h"
#include "services/AppMenuAdapter.h"
#include "settings/AppSettings.h"
#include "support/ChangeObserver.h"
#include "support/Log.h"
#include "support/Text.h"

#include <QAction>
#include <QEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>

namespace tolvenmark {

// The presenters get the tuning getters as lambdas, so durations are read when needed rather than
// fixed here; the tuning lives in m_services, which is initialised before them.
MenuBarController::MenuBarController(SurfaceServices services, SurfaceCommands commands, Dependencies dependencies,
                                     QObject* parent)
    : QObject(parent), m_services(std::move(services)), m_commands(std::move(commands)),
      m_system(dependencies.system.completed(m_services.settings)), m_ink(std::move(dependencies.ink)),
      m_reminder([&tuning = m_services.tuning] { return tuning.reminderDuration(); },
                 [&tuning = m_services.tuning] { return tuning.reminderAfterHover(); }, m_system.now,
                 m_system.schedule),
      m_hello([&tuning = m_services.tuning] { return tuning.helloDuration(); },
              [&tuning = m_services.tuning] { return tuning.collapseGrace(); }, m_system.now, m_system.schedule),
      m_payoff([&tuning = m_services.tuning] { return tuning.reminderDuration(); },
               [&tuning = m_services.tuning] { return tuning.reminderAfterHover(); }, m_system.now, m_system.schedule),
      m_gate(m_services.frontmost, m_services.frontmostAppWindows, m_system.busySignals, m_system.gateScheduling),
      m_workArea(std::make_unique<X11WorkArea>()) {
    // The default ink reads m_statusItem only when it is called; its first call is updateIcon
    // below, after the status item exists.
    if (!m_ink) {
        m_ink = [this] {
            return statusItemInk(m_statusItem->trayForeground(), m_services.accessibility
                                                                     ? m_services.accessibility->colorScheme()
                                                                     : std::optional<ColorScheme>());
        };
    }
    // Without a factory in the dependencies, the toolkit's tray item is used.
    m_statusItem = dependencies.makeStatusItem ? dependencies.makeStatusItem() : std::make_unique<SystemTrayItem>();
    connect(m_statusItem.get(), &StatusItem::clicked, this, &MenuBarController::statusItemClicked);
    // Held cards are rechecked before the shell hears of the change, so a tray that appears can
    // show a waiting reminder at once.
    connect(m_statusItem.get(), &StatusItem::availabilityChanged, this, [this](bool available) {
        recheckHeld();
        Q_EMIT availabilityChanged(available);
    });

    SurfaceActionHooks hooks;
    hooks.context = this;
    hooks.putAway = [this] { closePopover(); };
    hooks.restartRefused = [this] {
        // The popover closed at once when the restart began; it opens again on the problem, or on the apps the
        // restart waits for.
        runSoon(this, [this] { showPopover(true, true); });
    };
    // A restart that waits on other apps reopens the popover just like a refused one; keepProblem
    // stays true so the card shows the problem or the waiting apps.
    hooks.restartWaits = hooks.restartRefused;
    // A snooze closes the popover only if it shows a reminder; a panel the user opened stays up.
    hooks.snoozed = [this] {
        if (m_model.reminder()) {
            closePopover();
        }
    };
    hooks.afterAutomationSettings = [this] { closePopover(); };
    hooks.beforeHistory = [this] { closePopover(); };
    // The menu goes just under the gear's rect: bottom() + 1 is the first row below it, plus 4
    // pixels. For a gear at y 20 with height 16, bottom() is 35, so the menu is at y 40.
    hooks.showAppMenu = [this](QRect at) { showAppMenu(QPoint(at.left(), at.bottom() + 1 + 4)); };
    ReminderScheduler& reminders = m_services.reminders;
    // The scheduler lookups are lambdas over a reference, so the panel reads the current quit
    // candidate and snooze each time it refreshes.
    PanelSources sources{
        m_services.health,
        m_services.tuning,
        {[&reminders] { return reminders.quitCandidate(); }, [&reminders] { return reminders.activeSnooze(); }},
        m_services.restarter,
        m_services.quitter,
        m_services.pressureDay};
    // The actions are built before the view because the view is handed m_actions.
    m_actions = surfaceActions(m_services, m_commands, m_system, std::move(hooks));
    m_view = new MenuBarPopoverView(m_model, std::move(sources), m_actions, *m_system.environment);
    // The popover reparents the view, and from then on it owns it; m_view stays a plain pointer.
    m_popover = std::make_unique<MenuBarPopover>(m_view);
    if (m_services.accessibility) {
        m_view->surface().follow(*m_services.accessibility);
    }
    // The observer uses the view as its context, so the view refreshes on each scheduler decision
    // or engine change for as long as it exists.
    observe(m_view, [view = m_view] { view->refresh(); })
        .watch(&reminders, &ReminderScheduler::decisionChanged)
        .watch(&reminders, &ReminderScheduler::engineChanged);
    // The focus-loss time is kept so closedByThisClick can tell when a click on the icon is what
    // took the focus away.
    m_popover->onClosed = [this](bool lostFocus) {
        if (lostFocus) {
            m_lostFocusAt = m_system.now();
        }
        popoverDidClose();
    };
    m_popover->onPointer = [this](bool inside) { pointerInPopover(inside); };

    ChangeObserver& iconObserver = observe(this, [this] { updateIcon(); })
                                       .watch(&m_services.health, &HealthMonitor::snapshotChanged)
                                       .watch(&m_services.health, &HealthMonitor::levelChanged)
                                       .watch(&m_services.health, &HealthMonitor::thresholdsChanged)
                                       .watch(&m_services.tuning, &NotchTuning::readingsOverrideChanged)
                                       .watch(m_statusItem.get(), &StatusItem::trayForegroundChanged);
    // The colour scheme is followed only when accessibility prefs exist; otherwise the ink uses no
    // scheme.
    if (m_services.accessibility) {
        iconObserver.watch(m_services.accessibility, &AccessibilityPrefs::changed);
    }
    // m_iconLevel starts empty, so this first call always sets an icon.
    updateIcon();

    // canInterrupt for the payoff also requires that no reminder is up.
    m_reminder.canInterrupt = [this] { return canInterrupt(); };
    m_payoff.canInterrupt = [this] { return payoffCanInterrupt(); };
    m_reminder.onChange = [this](const std::optional<Reminder>& reminder) { reminderChanged(reminder); };
    m_hello.onChange = [this](const std::optional<Hello>& hello) { helloChanged(hello); };
    m_payoff.onChange = [this](const std::optional<RestartPayoff>& payoff) { payoffChanged(payoff); };
    // A change in the gate can free cards it held, so they are offered again.
    m_gate.onChange = [this] { recheckHeld(); };
}

// The callbacks are cleared first so that members torn down after this body, such as the popover
// hiding as it goes, cannot call back into the controller.
MenuBarController::~MenuBarController() {
    m_reminder.onChange = nullptr;
    m_hello.onChange = nullptr;
    m_payoff.onChange = nullptr;
    m_gate.onChange = nullptr;
    m_popover->onClosed = nullptr;
    m_popover->onPointer = nullptr;
    if (m_trayMenu) {
        m_trayMenu->menu()->removeEventFilter(this); // a menu closing as it goes has nothing left to tell
    }
}

bool MenuBarController::isAvailable() const {
    return m_statusItem->isAvailable();
}

// The connections are stored so hide() can cut exactly these and no others.
void MenuBarController::show() {
    if (m_isOn) {
        return;
    }
    m_isOn = true;
    m_statusItem->setContextMenu(trayMenu().menu());
    m_statusItem->show();
    auto* app = qGuiApp;
    const auto recheck = [this] { recheckHeld(); };
    m_observers.push_back(connect(app, &QGuiApplication::screenAdded, this, recheck));
    m_observers.push_back(connect(app, &QGuiApplication::screenRemoved, this, recheck));
    m_observers.push_back(connect(app, &QGuiApplication::primaryScreenChanged, this, recheck));
    // canInterrupt reads the work area, so a panel that moves can change its answer.
    m_observers.push_back(connect(m_workArea.get(), &X11WorkArea::changed, this, recheck));
    m_gate.start();
    qCInfo(logMenuBar, "Tray icon shown");
}

// Every step runs even when the icon is already hidden, so a second hide is harmless. The popover
// closes last, so popoverDidClose finds the presenters already dismissed.
void MenuBarController::hide() {
    for (const QMetaObject::Connection& observer : m_observers) {
        disconnect(observer);
    }
    m_observers.clear();
    m_gate.stop();
    m_payoff.clearHeld();
    m_payoff.dismiss();
    m_reminder.dismiss(); // a held reminder stays held
    m_hello.dismiss();
    closePopover();
    if (m_isOn) {
        m_statusItem->hide();
        m_isOn = false;
    }
}

// Both menus are built lazily and separately, so the tray's copy can carry its own first item.
AppMenuAdapter& MenuBarController::appMenu() {
    if (!m_appMenu) {
        m_appMenu =
            std::make_unique<AppMenuAdapter>(surfaceMenuActions(m_services, m_commands, [this] { closePopover(); }));
    }
    return *m_appMenu;
}

AppMenuAdapter& MenuBarController::trayMenu() {
    if (!m_trayMenu) {
        m_trayMenu =
            std::make_unique<AppMenuAdapter>(surfaceMenuActions(m_services, m_commands, [this] { closePopover(); }));
        // Some hosts show only the menu, even on a primary click: the popover must be reachable from it.
        QMenu* menu = m_trayMenu->menu();
        // value(0) gives null for an empty menu, and inserting before null appends, so the new
        // item is still first.
        QAction* first = menu->actions().value(0);
        //: First item of the tray icon's menu: opens the popover with the readings
        auto* open = new QAction(localized("MenuBar", "Open Tolvenmark"), menu);
        // This opens as the user, so it takes focus and clears any restart problem.
        connect(open, &QAction::triggered, this, [this] { showPopover(false, true); });
        menu->insertAction(first, open);
        menu->insertSeparator(first);
        menu->installEventFilter(this);
    }
    return *m_trayMenu;
}

bool MenuBarController::eventFilter(QObject* watched, QEvent* event) {
    // An XEmbed tray pops this menu up itself, without our popUpMenu: it holds reminders all the same while it
    // shows. Its own showing, not aboutToShow: a status-notifier host asks for that to read the items, and may
    // never say that its copy of the menu closed.
    if (m_trayMenu && watched == m_trayMenu->menu()) {
        if (event->type() == QEvent::Show) {
            m_menuOpen = true;
        } else if (event->type() == QEvent::Hide) {
            m_menuOpen = false;
            // After the chosen item has run, as after a menu of our own.
            runSoon(this, [this] { recheckHeld(); });
        }
    }
    // The event is never consumed; the menu still handles its own show and hide.
    return QObject::eventFilter(watched, event);
}

void MenuBarController::updateIcon() {
    const HealthLevel level = m_services.tuning.level(m_services.health);
    const QColor ink = m_ink();
    // The icon is rebuilt only when level or ink really changed.
    if (level != m_iconLevel || ink != m_iconInk) {
        m_iconLevel = level;
        m_iconInk = ink;
        m_statusItem->setIcon(statusItemIcon(level, ink, m_services.tuning.lipThickness()));
    }
    //: Tooltip of the tray icon, its first line; the status headline follows on the next
    const QString label = localized("MenuBar", "Tolvenmark");
    // The tooltip is set on every call, because the headline can change with the snapshot while
    // the level stays the same.
    m_statusItem->setToolTip(label + QLatin1Char('\n') +
                             HoverPanel::headline(m_services.tuning.snapshot(m_services.health),
                                                  m_services.tuning.reason(m_services.health)));
}

// The cheap checks come first, and the gate comes last because it logs.
bool MenuBarController::canInterrupt() {
    if (m_menuOpen || !m_isOn || !m_statusItem->isAvailable() || !m_statusItem->isShown()) {
        return false;
    }
    const std::optional<QRect> icon = m_statusItem->geometry();
    // The screen is found from the icon's centre when the tray gives a place, then from the
    // primary screen; with no screen at all nothing may interrupt.
    QScreen* screen = icon ? QGuiApplication::screenAt(icon->center()) : nullptr;
    if (!screen) {
        screen = QGuiApplication::primaryScreen();
    }
    if (!screen) {
        return false;
    }
    // The bar that holds the icon shows: an XEmbed icon that is laid out on its screen.
    if (m_statusItem->tellsGeometry() && !(icon && screen->geometry().intersects(*icon))) {
        return false;
    }
    const ScreenGeometry geometry =
        ScreenGeometry::of(*screen, m_workArea->read(), static_cast<int>(QGuiApplication::screens().size()));
    const NotchPlacement::WindowServerFrame frame = NotchPlacement::windowServerFrame(geometry);
    // If the frontmost app's windows cover the frame computed for that screen, interruption is
    // refused.
    if (InterruptionGate::windowsCover(m_gate.frontmostAppWindows(), frame.frame)) {
        return false;
    }
    return !m_gate.isBusy(); // last: it logs the reasons it finds
}

bool MenuBarController::payoffCanInterrupt() {
    return !m_reminder.current() && canInterrupt();
}

// The reminder is rechecked before the payoff, so a reminder shown now blocks the payoff in the
// same pass.
void MenuBarController::recheckHeld() {
    if (m_menuOpen) {
        return; // when the menu closes: a card already up stays under it
    }
    m_reminder.recheck();
    m_payoff.recheck();
}

} // namespace tolvenmark
