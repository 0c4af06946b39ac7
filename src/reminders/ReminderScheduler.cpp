/*
 * Runs the reminder engine against the live health monitor: every new snapshot or after-sleep
 * record leads to a fresh decision, which is logged, signalled and, once ready, presented through
 * the shell's callbacks. User answers (shown, snooze, unsnooze, restart, tonight moment, quit of
 * the named app) each change the engine's state, save it to the defaults store, emit engineChanged
 * and decide again. Each saved change of the engine's state goes through saveState. The exit watch
 * follows the apps of the memory history plus the quit candidate, and is refreshed after every
 * decision.
 */
#include "reminders/ReminderScheduler.h"

#include "health/AppMemory.h"
#include "health/HealthMonitor.h"
#include "health/PendingUpdateReader.h"
#include "health/RunningSystem.h"
#include "health/UptimeReader.h"
#include "health/WindowServerMemoryReader.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/x11/FrontmostAppWatcher.h"
#include "platform/x11/X11IdleTime.h"
#include "platform/x11/X11Session.h"
#include "reminders/ReminderState.h"
#include "support/ChangeObserver.h"
#include "support/Log.h"

#include <QPointer>
#include <vector>

namespace tolvenmark {

namespace {

// Fills every empty dependency with the real machine's reader; members already set are kept.
ReminderScheduler::Dependencies withDefaults(ReminderScheduler::Dependencies d) {
    if (!d.now) {
        d.now = systemNow;
    }
    if (!d.frontmostApp) {
        // The QPointer turns a destroyed watcher into "no app in front" instead of a dangling
        // call.
        d.frontmostApp = [watcher = QPointer(d.frontmost)]() -> std::optional<pid_t> {
            const FrontmostAppWatcher* current = watcher.data();
            return current ? current->frontmost() : std::nullopt;
        };
    }
    if (!d.sinceLastKeyPress) {
        // One X11IdleTime is built here and reused by every call; without a given session it uses
        // this desktop's.
        d.sinceLastKeyPress = [idle = X11IdleTime(d.x11 ? d.x11 : X11Session::forThisDesktop())] {
            return idle.secondsSinceInput();
        };
    }
    // With readsWindowServer false, any given reader is cleared, leaving m_readWindowServer empty.
    if (!d.readsWindowServer) {
        d.readWindowServer = nullptr;
    } else if (!d.readWindowServer) {
        // A failed read leaves bytes empty; an unknown server leaves the name empty.
        d.readWindowServer = [] {
            const WindowServerMemoryReader reader;
            const auto server = reader.windowServer();
            const auto bytes = reader.read();
            return ReminderScheduler::WindowServerMemory{bytes ? std::optional(*bytes) : std::nullopt,
                                                         server ? QString::fromStdString(server->name) : QString()};
        };
    }
    if (!d.bootSessionID) {
        d.bootSessionID = []() -> std::optional<std::string> {
            auto id = UptimeReader().bootSessionID();
            return id ? std::optional(std::move(*id)) : std::nullopt;
        };
    }
    if (!d.calendar) {
        // Builds a new Calendar at each call.
        d.calendar = [] { return Calendar(); };
    }
    if (!d.runningMacOSVersion) {
        d.runningMacOSVersion = runningMacOSVersion;
    }
    if (!d.systemName) {
        d.systemName = [] { return QString::fromStdString(PendingUpdateReader().systemName()); };
    }
    return d;
}

} // namespace

ReminderScheduler::ReminderScheduler(HealthMonitor& health, ReminderRules rules, UserDefaults& defaults,
                                     QObject* parent)
    : ReminderScheduler(health, std::move(rules), defaults, Dependencies{}, parent) {}

// m_exitWatch is built from dependencies.apps in the initializer list, which runs before
// withDefaults moves the dependencies away.
ReminderScheduler::ReminderScheduler(HealthMonitor& health, ReminderRules rules, UserDefaults& defaults,
                                     Dependencies dependencies, QObject* parent)
    : QObject(parent), m_health(health), m_defaults(defaults),
      m_exitWatch(dependencies.apps ? *dependencies.apps : RunningApps(), appGoesBy) {
    Dependencies d = withDefaults(std::move(dependencies));
    m_now = std::move(d.now);
    m_frontmostApp = std::move(d.frontmostApp);
    m_sinceLastKeyPress = std::move(d.sinceLastKeyPress);
    m_readWindowServer = std::move(d.readWindowServer);
    m_calendar = std::move(d.calendar);
    // The boot id, system version and system name are read once here and reused for the
    // scheduler's whole life.
    m_bootID = d.bootSessionID();
    m_macOS = d.runningMacOSVersion();
    m_systemName = d.systemName();
    m_scheduling = d.scheduling ? std::move(*d.scheduling) : TaskScheduling::mainThread(this);
    // The engine starts from the state last saved in the defaults store.
    m_engine = ReminderEngine{std::move(rules), loadReminderState(m_defaults), m_calendar()};
}

ReminderScheduler::~ReminderScheduler() {
    // Tasks of a test's scheduler outlive the scheduler; the real ones die with it anyway.
    m_lullCheck.cancel();
    m_windowServerDeadline.cancel();
}

// An expired snooze stays in the state but is not returned.
std::optional<Snooze> ReminderScheduler::activeSnooze() const {
    const auto& snooze = m_engine.state.snooze;
    return snooze && snooze->until > m_now() ? snooze : std::nullopt;
}

std::optional<AppCulprit> ReminderScheduler::quitCandidate() const {
    const ReminderReason* reason = m_decision ? m_decision->reason() : nullptr;
    const AppCulprit* culprit = reason ? reason->culprit() : nullptr;
    return culprit ? std::optional(*culprit) : std::nullopt;
}

// A second call returns at once, so the signals are never connected twice.
void ReminderScheduler::start() {
    if (m_isStarted) {
        return;
    }
    m_isStarted = true;
    connect(&m_exitWatch, &ProcessExitWatch::exited, this, &ReminderScheduler::appDidQuit);
    updateTonightWatch();
    // A new snapshot and a new after-sleep record each lead to a fresh decision.
    observe(this, [this] { evaluate(); })
        .watch(&m_health, &HealthMonitor::snapshotChanged)
        .watch(&m_health, &HealthMonitor::afterSleepChanged);
    evaluate();
}

// Equal rules change nothing and emit no signal.
void ReminderScheduler::update(const ReminderRules& rules) {
    if (rules == m_engine.rules) {
        return;
    }
    m_engine.rules = rules;
    Q_EMIT engineChanged();
    evaluate();
}

// Without a snapshot there is nothing to decide; only the exit watch is brought up to date.
void ReminderScheduler::evaluate() {
    if (!m_health.snapshot()) {
        watchExits();
        return;
    }
    // Copies: a surface called below may set off another reading.
    const HealthSnapshot snapshot = *m_health.snapshot();
    const PressureHistory pressure = m_health.pressureHistory();
    const ReminderState before = m_engine.state;
    const Date now = m_now();
    // The calendar is refreshed before every decision.
    m_engine.calendar = m_calendar();
    ReminderDecision decision = m_engine.decide(snapshot, m_health.swapHistory(), pressure, m_health.appMemory(),
                                                m_health.afterSleep(), now, m_bootID);
    // decide may note a new boot or clear the quit watch; the state is saved only when it did.
    if (m_engine.state != before) {
        saveState();
    }
    // engineChanged follows every decision, decisionChanged only a different one, and the log line
    // only a changed decision.
    const bool changed = m_decision != decision;
    if (changed) {
        qCInfo(logReminders, "Reminder decision: %s", decision.text().c_str());
    }
    m_decision = decision;
    Q_EMIT engineChanged();
    if (changed) {
        Q_EMIT decisionChanged();
    }

    const auto* show = decision.as<ReminderDecision::Show>();
    // A Show that is not yet ready, or any other decision, withdraws a reminder still pending.
    if (show && isReadyToPresent(show->reason)) {
        presentReminder(show->reason, snapshot, pressure, now);
    } else if (m_pending) {
        m_pending.reset();
        if (withdraw) {
            withdraw();
        }
    }
    watchExits();
}

// Ignores a reminder that is not the pending one, so a stale surface cannot start a cooldown.
void ReminderScheduler::didShow(const Reminder& reminder) {
    if (!m_pending || m_pending->reminder != reminder) {
        return;
    }
    // The reason kept at presenting time starts the cooldown, not the current decision.
    const ReminderReason reason = std::move(m_pending->reason);
    m_pending.reset();
    m_engine.didShow(reason, m_now());
    Q_EMIT engineChanged();
    saveState();
}

void ReminderScheduler::snooze(SnoozeOption option) {
    const Snooze snooze = Snooze::make(option, m_now(), m_engine.rules, m_calendar());
    m_engine.snooze(snooze);
    // A surface may still hold a reminder that counts as shown already (taken back when a full-screen app came
    // up): that one is pending here no longer, and would show later in the snooze.
    m_pending.reset();
    if (withdraw) {
        withdraw();
    }
    Q_EMIT engineChanged();
    saveState();
    // Only a tonight snooze has momentFrom; it is logged with its start and latest end.
    if (snooze.momentFrom) {
        qCInfo(logReminders, "Snoozed for tonight: from %s, until %s at most", logText(*snooze.momentFrom).c_str(),
               logText(snooze.until).c_str());
    } else {
        qCInfo(logReminders, "Snoozed until %s", logText(snooze.until).c_str());
    }
    updateTonightWatch();
    evaluate();
}

void ReminderScheduler::unsnooze() {
    m_engine.state.snooze.reset();
    Q_EMIT engineChanged();
    saveState();
    qCInfo(logReminders, "Unsnoozed");
    updateTonightWatch();
    evaluate();
}

// The callback always runs, with no reason when there is no current decision; the engine records a
// restart only with a reason.
void ReminderScheduler::restartChosen() {
    const ReminderReason* current = m_decision ? m_decision->reason() : nullptr;
    // The reason is copied because evaluate replaces m_decision, which current points into.
    const std::optional<ReminderReason> reason = current ? std::optional(*current) : std::nullopt;
    if (onRestartChosen) {
        onRestartChosen(reason);
    }
    if (!reason) {
        return;
    }
    m_engine.restartChosen(*reason, m_now());
    Q_EMIT engineChanged();
    saveState();
    qCInfo(logReminders, "Restart chosen");
    evaluate();
}

void ReminderScheduler::tonightMomentCame() {
    m_engine.tonightMomentCame(m_now());
    Q_EMIT engineChanged();
    saveState();
    qCInfo(logReminders, "Tonight's moment came; snooze over");
    updateTonightWatch();
    evaluate();
}

// Every exit is passed on to the monitor; only the quit candidate's exit starts the quit watch,
// with its name and time.
void ReminderScheduler::appDidQuit(pid_t pid) {
    m_health.forgetApp(pid);
    const auto candidate = quitCandidate();
    if (!candidate || candidate->pid != pid) {
        return;
    }
    m_engine.state.quitWatch = QuitWatch{candidate->name, m_now()};
    Q_EMIT engineChanged();
    saveState();
    qCInfo(logReminders, "%s quit; watching whether that helped", qUtf8Printable(candidate->name));
    evaluate();
}

// The shell gets the snooze only while a tonight snooze runs; otherwise it gets none.
void ReminderScheduler::updateTonightWatch() {
    if (!watchTonight) {
        return;
    }
    const auto snooze = activeSnooze();
    watchTonight(snooze && snooze->isTonight() ? snooze : std::nullopt);
}

void ReminderScheduler::saveState() {
    saveReminderState(m_defaults, m_engine.state);
}

// The apps of the memory history and the quit candidate: an exit of any of them is news to the monitor, and
// the candidate's is the quit the engine watches.
void ReminderScheduler::watchExits() {
    // Before start the exit signal is not connected, so nothing is watched.
    if (!m_isStarted) {
        return;
    }
    std::vector<ProcessExitWatch::Watched> watched;
    for (const auto& [pid, app] : m_health.appMemory().history) {
        watched.push_back({pid, app.name});
    }
    // The candidate is added only when the memory history does not already list its pid, so no pid
    // appears twice.
    if (const auto candidate = quitCandidate();
        candidate && !m_health.appMemory().history.contains(static_cast<pid_t>(candidate->pid))) {
        watched.push_back({static_cast<pid_t>(candidate->pid), candidate->name});
    }
    m_exitWatch.watchOnly(watched);
}

} // namespace tolvenmark
