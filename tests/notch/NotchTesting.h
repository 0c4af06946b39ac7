#pragma once

#include "actions/AppQuitter.h"
#include "actions/SystemRestart.h"
#include "fakes/FakeClock.h"
#include "fakes/FakeScheduler.h"
#include "health/HealthMonitor.h"
#include "notch/LipSpotlight.h"
#include "notch/NotchTuning.h"
#include "notch/NotchView.h"
#include "notch/NotchWindowModel.h"
#include "platform/session/SessionEvents.h"
#include "reminders/Reminder.h"

#include <QDBusConnection>
#include <memory>

namespace tolvenmark::testing {

// A monitor that reads nothing of this machine and is never started: the views under test take their
// readings from the tuning's override.
class InertMonitor {
public:
    explicit InertMonitor(HealthThresholds thresholds = {7 * 86400.0, 4ULL << 30, true}) {
        HealthMonitor::Dependencies d;
        d.now = m_clock.clock();
        d.awake = [] { return 0.0; };
        d.durationClock = [] { return 0.0; };
        d.memoryPressure = MemoryPressureMonitor::Dependencies{
            MemoryPressureReader([](std::int32_t) -> std::expected<MemoryPressureReader::Answer, KernelPressureError> {
                return MemoryPressureReader::Answer{1};
            }),
            m_timers.scheduling(),
            [this] { return m_timers.elapsed(); },
        };
        d.scheduling = m_scheduler.scheduling();
        d.runningMacOSVersion = [] { return std::optional<MacOSVersion>(); };
        d.sessionEvents = &m_events;
        d.scanApps = false;
        m_monitor = std::make_unique<HealthMonitor>(300, thresholds, std::move(d));
    }

    HealthMonitor& operator*() { return *m_monitor; }
    HealthMonitor* operator->() { return m_monitor.get(); }

private:
    FakeClock m_clock;
    FakeScheduler m_scheduler{m_clock};
    FakeScheduler m_timers;
    SessionEvents m_events{QDBusConnection(QStringLiteral("tolvenmark-no-bus")),
                           QDBusConnection(QStringLiteral("tolvenmark-no-bus"))};
    std::unique_ptr<HealthMonitor> m_monitor;
};

// Everything a notch view reads besides its actions, fixed: an inert monitor, the tuning (whose readings override
// the tests set), a restarter that never fails, the spotlight and the model.
struct NotchServices : QObject {
    InertMonitor monitor;
    NotchTuning tuning;
    SystemRestart restarter{settledRestart([](bool) { return RestartStatus::sent; }), [] { return true; }};
    AppQuitter quitter;
    LipSpotlight spotlight;
    NotchWindowModel model;

    NotchView::Services services() { return {*monitor, tuning, {}, restarter, quitter, spotlight, nullptr}; }
};

// A swap reminder as the cards and glances show it, with the pending update offered instead.
inline Reminder sampleSwapReminder() {
    Reminder reminder;
    reminder.headline = QStringLiteral("Swap at 5.3 GB");
    reminder.line = QStringLiteral("Swap has grown past 4 GB. A restart clears it.");
    reminder.summary = {QStringLiteral("Swap"), QStringLiteral("5.3 GB")};
    reminder.signal = ReminderSignal::swap;
    reminder.isAboutMemory = true;
    reminder.update = UpdateOffer::instead(QStringLiteral("Debian 12.9"));
    return reminder;
}

} // namespace tolvenmark::testing
