/*
 * Watches a tonight snooze and ends it early once, after its momentFrom, the user has come back to
 * the computer, it is not on battery and the restart checklist shows no download or backup
 * running. watch arms the watcher and connects the lock, unlock and wake signals. Each pass reads
 * idle time, lock state and power, updates presence, then either reads the checklist under a
 * deadline or pauses and schedules the next pass. A loop counter checked by every scheduled
 * callback makes all older callbacks do nothing whenever a loop restarts, is cancelled or a
 * checklist answer arrives.
 */
#include "reminders/TonightWatcher.h"

#include "platform/session/LoginSession.h"
#include "platform/session/SessionEvents.h"
#include "platform/x11/X11IdleTime.h"
#include "support/Log.h"
#include "support/OffMain.h"

#include <QPointer>
#include <algorithm>
#include <limits>
#include <memory>

namespace tolvenmark {

namespace {

// Seconds between passes: 2 while away but unlocked, so a return is noticed quickly; 30 once back;
// 60 otherwise.
constexpr double awayPause = 2;
constexpr double backPause = 30;
constexpr double idlePause = 60;

} // namespace

// Idle time comes from X11 first, then from the login session's hint; with neither it is infinity,
// which counts as away. The QPointer makes the lambdas see a destroyed session as absent.
TonightWatcher::Readers TonightWatcher::systemReaders(LoginSession& session, SessionEvents& wake, X11IdleTime idle,
                                                      std::function<RestartBlockers()> checklist) {
    const QPointer<LoginSession> lock(&session);
    return Readers{
        systemNow,
        [idle, lock] {
            if (const auto seconds = idle.read()) {
                return *seconds;
            }
            const auto hinted = lock ? lock->idleSeconds() : std::nullopt;
            return hinted.value_or(std::numeric_limits<double>::infinity());
        },
        [lock] { return lock && lock->isLocked(); },
        [] { return currentPowerSource(); },
        offMain(std::move(checklist)),
        {},
        &session,
        &wake,
    };
}

// A read that yields no result never calls done; the deadline set in pass then ends the wait
// instead.
TonightWatcher::ChecklistReader TonightWatcher::offMain(std::function<RestartBlockers()> read) {
    return [read = std::move(read)](QObject* context, std::function<void(RestartBlockers)> done) {
        // Where quitting does not wait: the watcher's own deadline bounds the wait.
        runOnOwnThread<RestartBlockers>(context, read, [done = std::move(done)](std::optional<RestartBlockers> found) {
            if (found) {
                done(*found);
            }
        });
    };
}

// Readers supplied without a scheduler get one bound to the main thread and to this object.
TonightWatcher::TonightWatcher(Readers readers, QObject* parent) : QObject(parent), m_readers(std::move(readers)) {
    if (!m_readers.tasks.afterThroughSuspend) {
        m_readers.tasks = TaskScheduling::mainThread(this);
    }
}

TonightWatcher::~TonightWatcher() {
    cancelLoop();
}

void TonightWatcher::watch(const std::optional<Snooze>& snooze) {
    // An unchanged snooze keeps the running loop; any other value stops everything first, and an
    // absent or non-tonight snooze leaves the watcher stopped.
    if (snooze == m_snooze) {
        return;
    }
    stop();
    if (!snooze || !snooze->isTonight()) {
        return;
    }
    m_snooze = snooze;
    if (m_readers.lockEvents) {
        m_observers.push_back(
            connect(m_readers.lockEvents, &LoginSession::locked, this, &TonightWatcher::screenLocked));
        m_observers.push_back(
            connect(m_readers.lockEvents, &LoginSession::unlocked, this, &TonightWatcher::screenUnlocked));
    }
    if (m_readers.wakeEvents) {
        m_observers.push_back(connect(m_readers.wakeEvents, &SessionEvents::didWake, this, &TonightWatcher::didWake));
    }
    startLoop(0);
}

void TonightWatcher::stop() {
    cancelLoop();
    for (const auto& observer : m_observers) {
        disconnect(observer);
    }
    m_observers.clear();
    m_snooze.reset();
    // Presence is reset but keeps its awayAfter threshold.
    m_presence = Presence{m_presence.awayAfter, std::nullopt, false};
    m_cameBack = false;
}

// Lock, unlock and wake signals before momentFrom are ignored; pass itself sleeps until then.
bool TonightWatcher::isPastMomentFrom() const {
    return m_snooze && m_snooze->momentFrom && m_readers.now() >= *m_snooze->momentFrom;
}

void TonightWatcher::screenLocked() {
    if (!isPastMomentFrom()) {
        return;
    }
    m_presence.lock(m_readers.now());
    startLoop(restartDelay);
}

void TonightWatcher::screenUnlocked() {
    if (!isPastMomentFrom()) {
        return;
    }
    m_presence.isLocked = false;
    m_presence.awaySince.reset();
    cameBackToMac();
    startLoop(restartDelay);
}

void TonightWatcher::didWake() {
    if (!isPastMomentFrom()) {
        return;
    }
    m_presence.awaySince = m_readers.now();
    startLoop(restartDelay);
}

void TonightWatcher::cameBackToMac() {
    if (!m_cameBack) {
        qCInfo(logReminders, "Tonight: back at the computer");
    }
    m_cameBack = true;
}

void TonightWatcher::cancelLoop() {
    // Bumping m_loop makes every callback already queued for the old loop fail the check in
    // current and do nothing.
    ++m_loop;
    m_wait.cancel();
    m_wait = TaskHandle();
    m_readDeadline.cancel();
    m_readDeadline = TaskHandle();
}

void TonightWatcher::startLoop(double delay) {
    cancelLoop();
    schedule(m_loop, delay);
}

// Returns the watcher only if it still exists and no newer loop has started since the callback was
// queued.
TonightWatcher* TonightWatcher::current(const QPointer<TonightWatcher>& self, unsigned long loop) {
    // Through a raw pointer: g++ 12 sees a null dereference in repeated QPointer loads.
    TonightWatcher* watcher = self.data();
    return watcher != nullptr && watcher->m_loop == loop ? watcher : nullptr;
}

void TonightWatcher::schedule(unsigned long loop, double delay) {
    const QPointer<TonightWatcher> self(this);
    // A negative delay, such as a momentFrom already passed, runs at once.
    m_wait = m_readers.tasks.afterThroughSuspend(std::max(0.0, delay), [self, loop] {
        if (TonightWatcher* watcher = current(self, loop)) {
            watcher->pass(loop);
        }
    });
}

void TonightWatcher::pass(unsigned long loop) {
    if (!m_snooze || !m_snooze->momentFrom) {
        return;
    }
    const Snooze snooze = *m_snooze;
    const Date now = m_readers.now();
    if (now >= snooze.until) {
        qCInfo(logReminders, "Tonight: no moment came before the morning");
        stop();
        return;
    }
    if (now < *snooze.momentFrom) {
        // In steps, so that a change of the wall clock meanwhile is noticed.
        schedule(loop, std::min(snooze.momentFrom->since(now), longestWait));
        return;
    }

    const double idle = m_readers.idle();
    const bool locked = m_readers.isLocked();
    // A lock marks away; leaving a locked state means back. Unlocked, idle of at least awayAfter
    // marks away from now, and away ends once idle is shorter than the time since awaySince,
    // meaning input came after the user left. Example: away since 22:00, at 22:10 idle reads 120
    // s, under 600 s, so the user came back.
    if (locked) {
        m_presence.lock(now);
    } else if (m_presence.isLocked) {
        m_presence.isLocked = false;
        m_presence.awaySince.reset();
        cameBackToMac();
    } else if (!m_presence.awaySince) {
        if (idle >= m_presence.awayAfter) {
            m_presence.awaySince = now;
        }
    } else if (now.since(*m_presence.awaySince) > idle) {
        m_presence.awaySince.reset();
        cameBackToMac();
    }

    const PowerSource power = m_readers.power();
    const bool back = m_cameBack && !m_presence.awaySince;
    // Not back yet, on battery or no checklist reader: this pass only waits.
    if (!back || power == PowerSource::battery || !m_readers.readChecklist) {
        pause(loop, back);
        return;
    }
    if (m_isReading) {
        qCDebug(logReminders, "Tonight: the last restart checklist read has not answered: no new one");
        pause(loop, back);
        return;
    }
    m_isReading = true;
    const QPointer<TonightWatcher> self(this);
    m_readDeadline = m_readers.tasks.afterThroughSuspend(checklistDeadline, [self, loop, snooze, back] {
        if (TonightWatcher* watcher = current(self, loop)) {
            watcher->checklistRead(loop, snooze, back, std::nullopt);
        }
    });
    m_readers.readChecklist(this, [self, loop, snooze, back](RestartBlockers blockers) {
        if (TonightWatcher* watcher = self.data()) {
            // m_isReading is cleared even when the loop has moved on, so an answer that arrives
            // late still allows the next read.
            watcher->m_isReading = false;
        }
        if (TonightWatcher* watcher = current(self, loop)) {
            watcher->checklistRead(loop, snooze, back, blockers);
        }
    });
}

void TonightWatcher::checklistRead(unsigned long loop, const Snooze& snooze, bool back,
                                   std::optional<RestartBlockers> blockers) {
    // Whichever comes first, the read or its deadline, ends the wait; the other is dropped with the old loop.
    ++m_loop;
    // Incrementing drops whichever of the read and its deadline comes second; the new number
    // carries into pause.
    loop = m_loop;
    m_readDeadline.cancel();
    m_readDeadline = TaskHandle();
    if (!blockers) {
        qCDebug(logReminders, "Tonight: the restart checklist took longer than %.0f s", checklistDeadline);
    }
    const Date now = m_readers.now();
    // The window is checked again, since time passed while the checklist was read.
    if (blockers && !blockers->downloadInProgress && !blockers->backupRunning && *snooze.momentFrom <= now &&
        now < snooze.until) {
        qCInfo(logReminders, "Tonight: the moment came");
        stop();
        // stop runs first, so onMoment finds the watcher idle and may call watch again.
        if (onMoment) {
            onMoment();
        }
        return;
    }
    pause(loop, back);
}

void TonightWatcher::pause(unsigned long loop, bool back) {
    // The presence may have changed while the checklist was read.
    const bool awayUnlocked = m_presence.awaySince && !m_presence.isLocked;
    schedule(loop, awayUnlocked ? awayPause : (back ? backPause : idlePause));
}

} // namespace tolvenmark
