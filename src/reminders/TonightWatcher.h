#pragma once

#include "platform/power/PowerSource.h"
#include "reminders/Presence.h"
#include "reminders/Snooze.h"
#include "support/Date.h"
#include "support/MainThreadTask.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>
#include <vector>

namespace tolvenmark {

class LoginSession;
class SessionEvents;
class X11IdleTime;

// What of the restart checklist the watcher needs: whether a restart would interrupt something. Browsers
// and open apps do not count.
struct RestartBlockers {
    bool downloadInProgress = false;
    bool backupRunning = false;

    bool operator==(const RestartBlockers&) const = default;
};

// Looks for the good moment to end a tonight snooze early: after the evening's `momentFrom`, the user has
// been away from the machine and is back, it is not running on battery, and no download or backup would be
// lost by a restart. It follows the screen lock and the wake from sleep, polls on the main thread (every 2 s
// while the user is away, else 30 s once back, else 60 s) and calls `onMoment` when the moment comes. A
// checklist read that outlives its deadline is no moment, and no pass reads again until it has answered.
// Main thread only.
class TonightWatcher : public QObject {
    Q_OBJECT

public:
    // Reads the checklist off the main thread and hands what it found to `done` on the main thread of
    // `context`, unless `context` went away.
    using ChecklistReader = std::function<void(QObject* context, std::function<void(RestartBlockers)> done)>;

    struct Readers {
        Clock now;
        std::function<double()> idle; // seconds since the last input
        std::function<bool()> isLocked;
        std::function<PowerSource()> power;
        ChecklistReader readChecklist;
        TaskScheduling tasks; // every wait, on a clock that runs through suspend
        // Screen lock and unlock, and wake from sleep; not owned, and their owners start them.
        LoginSession* lockEvents = nullptr;
        SessionEvents* wakeEvents = nullptr;
    };

    static constexpr double checklistDeadline = 10; // a later read is no moment
    static constexpr double restartDelay = 1.5;     // after a lock, unlock or wake
    static constexpr double longestWait = 60;       // the wait for `momentFrom` goes in steps no longer

    // The machine's own: the X11 idle time, else logind's idle hint (never "just typed" when neither
    // answers); the login session's lock; the power supplies; `checklist` run off the main thread.
    static Readers systemReaders(LoginSession& session, SessionEvents& wake, X11IdleTime idle,
                                 std::function<RestartBlockers()> checklist);
    // Runs `read` on the thread pool and hands its result back on the main thread.
    static ChecklistReader offMain(std::function<RestartBlockers()> read);

    explicit TonightWatcher(Readers readers, QObject* parent = nullptr);
    ~TonightWatcher() override;

    // Called when the moment came; the watcher has stopped by then.
    std::function<void()> onMoment;

    // The active snooze when it is a tonight snooze, else none: a snooze equal to the watched one changes
    // nothing, anything else starts over.
    void watch(const std::optional<Snooze>& snooze);
    void stop();

    const std::optional<Snooze>& snooze() const { return m_snooze; }
    const Presence& presence() const { return m_presence; }
    bool cameBack() const { return m_cameBack; }

private:
    void screenLocked();
    void screenUnlocked();
    void didWake();
    bool isPastMomentFrom() const;
    void cameBackToMac();

    void startLoop(double delay);
    void cancelLoop();
    void pass(unsigned long loop);
    void checklistRead(unsigned long loop, const Snooze& snooze, bool back, std::optional<RestartBlockers> blockers);
    void pause(unsigned long loop, bool back);
    void schedule(unsigned long loop, double delay);
    // The watcher, while it exists and `loop` is still its loop.
    static TonightWatcher* current(const QPointer<TonightWatcher>& self, unsigned long loop);

    Readers m_readers;
    std::optional<Snooze> m_snooze;
    Presence m_presence;
    bool m_cameBack = false;
    std::vector<QMetaObject::Connection> m_observers;

    // The loop: a pass runs only while its number is the current one, so restarting it drops every task and
    // read of the old one.
    unsigned long m_loop = 0;
    TaskHandle m_wait;
    TaskHandle m_readDeadline;
    // A checklist read has not answered yet (its loop may have given up on it): no other starts beside it.
    bool m_isReading = false;
};

} // namespace tolvenmark
