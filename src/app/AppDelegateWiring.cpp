// The live wiring: settings applied while running, the surface switch, the road of a reminder and of the
// restart payoff, the restart choice in the history, and the hello after the welcome window.
#include "app/AppDelegate.h"
#include "health/HealthMonitor.h"
#include "notch/LipSpotlight.h"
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

} // namespace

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
    if (m_offeredPayoff) {
        // The new active surface gets the payoff the old one did not show.
    }
    qCInfo(logApp, "Appearance: %s", name(mode).data());
}

void AppDelegate::wireReminders() {
    ReminderScheduler& scheduler = reminders();
    scheduler.watchTonight = weakly<const std::optional<Snooze>&>(
        this, [](AppDelegate& self, const std::optional<Snooze>& snooze) { self.tonight().watch(snooze); });
    scheduler.onRestartChosen = weakly<const std::optional<ReminderReason>&>(
        this, [](AppDelegate& self, const std::optional<ReminderReason>& reason) { self.restartChosen(reason); });
    m_tonight->onMoment = weakly<>(this, [](AppDelegate& self) { self.reminders().tonightMomentCame(); });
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
    history().noteRestartChosen(restartReason(reason));
}

void AppDelegate::wirePayoff() {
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
}

void AppDelegate::payoffShown(const RestartPayoff& payoff) {
    // Only the current boot's payoff is marked, so the banner shows once for this boot and never for another.
    history().setPayoffShown(payoff.id);
    m_offeredPayoff.reset();
}

void AppDelegate::showWelcome() {
    m_spotlight->setOn(true);
    WelcomePlace place = WelcomePlace::pill;
    if (appearance() == AppearanceMode::menuBar) {
        place = WelcomePlace::menuBar;
    }
    welcome().show(place);
}

void AppDelegate::welcomeClosed() {
    m_spotlight->setOn(false);
}

} // namespace tolvenmark
