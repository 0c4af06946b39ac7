// The live wiring: settings applied while running, the surface switch, the road of a reminder and of the
// restart payoff, the restart choice in the history, and the hello after the welcome window.
#include "app/AppDelegate.h"
#include "health/HealthMonitor.h"
#include "notch/LipSpotlight.h"
#include "notch/MenuBarController.h"
#include "notch/NotchWindowController.h"
#include "records/RestartHistoryRecorder.h"
#include "settings/AppSettings.h"
#include "support/ChangeObserver.h"
#include "support/Log.h"
#include "welcome/WelcomeWindowController.h"

#include <QPointer>

namespace tolvenmark {

namespace {

// A callback that holds the delegate weakly and does nothing once it is gone.
template <class... Args, class Body> std::function<void(Args...)> weakly(AppDelegate* delegate, Body body) {
    return [self = QPointer<AppDelegate>(delegate), body = std::move(body)](Args... args) {
        if (self) {
            body(*self, args...);
        }
    };
}

// The delay between the welcome window's close and the hello.
constexpr double helloDelay = 0.2;

// "Appearance: menuBar (no tray: showing the pill)": the mode in force, and why another surface shows.
QString appearanceLine(AppearanceMode mode, ActiveSurface active) {
    const QString line = QStringLiteral("Appearance: ") + qstr(name(mode));
    const ActiveSurface asked = mode == AppearanceMode::menuBar ? ActiveSurface::menuBar : ActiveSurface::notch;
    if (active == asked) {
        return line;
    }
    switch (active) {
    case ActiveSurface::notch:
        return line + QStringLiteral(" (no tray: showing the pill)");
    case ActiveSurface::menuBar:
        return line + QStringLiteral(" (no X display for the pill: showing the tray icon)");
    case ActiveSurface::none:
        break;
    }
    return line +
           QStringLiteral(" (neither the pill nor a tray icon can show: only the files and the bus actions work)");
}

} // namespace

std::string_view name(ActiveSurface surface) {
    switch (surface) {
    case ActiveSurface::notch:
        return "notch";
    case ActiveSurface::menuBar:
        return "menuBar";
    case ActiveSurface::none:
        break;
    }
    return "none";
}

ActiveSurface activeSurfaceFor(AppearanceMode mode, bool pillCanShow, bool trayIsAvailable) {
    if (mode == AppearanceMode::menuBar) {
        if (trayIsAvailable) {
            return ActiveSurface::menuBar;
        }
        return pillCanShow ? ActiveSurface::notch : ActiveSurface::none;
    }
    if (pillCanShow) {
        return ActiveSurface::notch;
    }
    return trayIsAvailable ? ActiveSurface::menuBar : ActiveSurface::none;
}

void AppDelegate::applySettings() {
    if (!m_appliedAppearance) {
        // Armed once; the observer coalesces every burst of changes into one later run.
        observe(this, [this] { applySettings(); })
            .watch(m_settings.get(), &AppSettings::checkIntervalChanged)
            .watch(m_settings.get(), &AppSettings::healthThresholdsChanged)
            .watch(m_settings.get(), &AppSettings::reminderRulesChanged)
            .watch(m_settings.get(), &AppSettings::appearanceChanged);
    }
    qCDebug(logApp, "Settings applied");
    healthMonitor().setInterval(m_settings->checkInterval());
    healthMonitor().setThresholds(m_settings->healthThresholds());
    reminders().update(m_settings->reminderRules());
    const AppearanceMode mode = m_settings->appearance();
    if (m_appliedAppearance && *m_appliedAppearance != mode) {
        applyAppearance(mode);
    }
    m_appliedAppearance = mode;
}

void AppDelegate::applyAppearance(AppearanceMode mode) {
    m_appearance = mode;
    switchSurface(true);
}

void AppDelegate::switchSurface(bool appearanceChanged) {
    const AppearanceMode mode = appearance();
    NotchWindowController& notch = notchWindow();
    MenuBarController& bar = menuBar();
    const ActiveSurface target = activeSurfaceFor(mode, m_platform.pillCanShow(), bar.isAvailable());
    const std::optional<ActiveSurface> outgoing = m_activeSurface;
    if (!appearanceChanged && outgoing == target) {
        return;
    }
    m_activeSurface = target;

    // Mended: stopping or hiding a surface keeps its held reminder, which it would show on coming back long
    // after the scheduler withdrew it. The scheduler presents again at its next decision.
    if (outgoing == ActiveSurface::notch && target != ActiveSurface::notch) {
        notch.clearHeldReminder();
    }
    if (outgoing == ActiveSurface::menuBar && target != ActiveSurface::menuBar) {
        bar.clearHeldReminder();
    }
    switch (target) {
    case ActiveSurface::menuBar:
        notch.stop();
        bar.show();
        break;
    case ActiveSurface::notch:
        bar.hide();
        // The menu bar's stand-in is the pill too.
        notch.setForcesPill(mode != AppearanceMode::automatic);
        notch.start();
        break;
    case ActiveSurface::none:
        notch.stop();
        bar.hide();
        break;
    }
    if (m_offeredPayoff) {
        showPayoff(*m_offeredPayoff);
    }
    if (target == ActiveSurface::none && outgoing == ActiveSurface::none) {
        return; // said once already
    }
    qCInfo(logApp, "%s", qUtf8Printable(appearanceLine(mode, target)));
}

template <class Action> void AppDelegate::toActiveSurface(Action action) {
    switch (m_activeSurface.value_or(ActiveSurface::none)) {
    case ActiveSurface::notch:
        action(notchWindow());
        break;
    case ActiveSurface::menuBar:
        action(menuBar());
        break;
    case ActiveSurface::none:
        break;
    }
}

void AppDelegate::presentReminder(const Reminder& reminder) {
    toActiveSurface([&reminder](auto& surface) { surface.showReminder(reminder); });
}

void AppDelegate::showPayoff(const RestartPayoff& payoff) {
    toActiveSurface([&payoff](auto& surface) { surface.showPayoff(payoff); });
}

void AppDelegate::wireReminders() {
    ReminderScheduler& scheduler = reminders();
    scheduler.present = weakly<const Reminder&>(
        this, [](AppDelegate& self, const Reminder& reminder) { self.presentReminder(reminder); });
    // Mended: a reminder held back in either surface goes, not only in the active one.
    scheduler.withdraw = weakly<>(this, [](AppDelegate& self) {
        self.notchWindow().clearHeldReminder();
        self.menuBar().clearHeldReminder();
    });
    scheduler.watchTonight = weakly<const std::optional<Snooze>&>(
        this, [](AppDelegate& self, const std::optional<Snooze>& snooze) { self.tonight().watch(snooze); });
    scheduler.onRestartChosen = weakly<const std::optional<ReminderReason>&>(
        this, [](AppDelegate& self, const std::optional<ReminderReason>& reason) { self.restartChosen(reason); });
    m_tonight->onMoment = weakly<>(this, [](AppDelegate& self) { self.reminders().tonightMomentCame(); });
    const auto shown = weakly<const Reminder&>(
        this, [](AppDelegate& self, const Reminder& reminder) { self.reminders().didShow(reminder); });
    notchWindow().onReminderShown = shown;
    menuBar().onReminderShown = shown;
    scheduler.start();
}

void AppDelegate::wireRestart() {
    // The choice is on disk before the request goes out: a reboot through logind ends the session at once.
    m_restarter->beforeSend = weakly<>(this, [](AppDelegate& self) {
        const auto& decision = self.reminders().decision();
        const ReminderReason* reason = decision ? decision->reason() : nullptr;
        self.m_choiceBeforeRestart =
            self.history().noteRestartChosen(self.restartReason(reason ? std::optional(*reason) : std::nullopt));
    });
    m_restarter->afterSend = weakly<bool>(this, [](AppDelegate& self, bool sent) {
        auto previous = std::exchange(self.m_choiceBeforeRestart, std::nullopt);
        if (!sent && previous) {
            self.history().takeBackRestartChoice(*previous);
        }
        self.m_sentChoice = sent && previous ? self.history().history().choice : std::nullopt;
    });
}

std::optional<QString> AppDelegate::restartReason(const std::optional<ReminderReason>& reason) {
    if (reason) {
        return reason->historyReason();
    }
    const HealthMonitor& monitor = healthMonitor();
    const auto& snapshot = monitor.snapshot();
    const std::optional<HealthReason> healthReason = snapshot ? snapshot->reason(monitor.thresholds()) : std::nullopt;
    return healthReason ? std::optional(healthReason->headline()) : std::nullopt;
}

void AppDelegate::restartChosen(const std::optional<ReminderReason>& reason) {
    // A sent restart noted its choice before it went out; the scheduler's word that follows it is the same.
    if (const auto sent = std::exchange(m_sentChoice, std::nullopt); sent && history().history().choice == sent) {
        return;
    }
    history().noteRestartChosen(restartReason(reason));
}

void AppDelegate::wirePayoff() {
    const auto shown = weakly<const RestartPayoff&>(
        this, [](AppDelegate& self, const RestartPayoff& payoff) { self.payoffShown(payoff); });
    notchWindow().onPayoffShown = shown;
    menuBar().onPayoffShown = shown;
    observe(this, [this] { offerPayoff(); })
        .watch(&history(), &RestartHistoryRecorder::historyChanged)
        .watch(&healthMonitor(), &HealthMonitor::thresholdsChanged);
    offerPayoff();
}

void AppDelegate::offerPayoff() {
    std::optional<RestartPayoff> payoff = history().payoff(healthMonitor().thresholds());
    if (!payoff || payoff == m_offeredPayoff) {
        return;
    }
    m_offeredPayoff = std::move(payoff);
    qCInfo(logApp, "Restart payoff offered");
    showPayoff(*m_offeredPayoff);
}

void AppDelegate::payoffShown(const RestartPayoff& payoff) {
    // Only the current boot's payoff is marked, so the banner shows once for this boot and never for another.
    history().setPayoffShown(payoff.id);
    m_offeredPayoff.reset();
}

WelcomePlace AppDelegate::welcomePlace() {
    const AppearanceMode mode = appearance();
    switch (m_activeSurface.value_or(ActiveSurface::none)) {
    case ActiveSurface::menuBar:
        return WelcomePlace::menuBar;
    case ActiveSurface::notch: {
        if (mode != AppearanceMode::automatic) {
            return WelcomePlace::pill;
        }
        const auto& placement = notchWindow().placement();
        return !placement || placement->shape.isPill() ? WelcomePlace::pill : WelcomePlace::notch;
    }
    case ActiveSurface::none:
        break;
    }
    return mode == AppearanceMode::menuBar ? WelcomePlace::menuBar : WelcomePlace::pill;
}

void AppDelegate::showWelcome() {
    m_spotlight->setOn(true);
    welcome().show(welcomePlace());
}

void AppDelegate::welcomeClosed() {
    m_spotlight->setOn(false);
    // The hello goes to whichever surface is active when it is due.
    scheduling().afterThroughSuspend(helloDelay, weakly<>(this, [](AppDelegate& self) {
                                         self.toActiveSurface([](auto& surface) { surface.showHello(); });
                                     }));
}

} // namespace tolvenmark
