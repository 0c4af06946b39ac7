/*
 * Tracks which session manager owns a name on the session bus. start() watches every name that
 * sessionManagerNames() gives and asks once, and each owner change or retry timeout asks again
 * through look(). Each look is numbered, so only the newest answer counts. Failed looks are
 * retried up to a limit without clearing the known manager, and a changed answer is logged and
 * then assigned through assignIfChanged.
 */
#include "platform/session/SessionManagerWatch.h"

#include "support/Log.h"
#include "support/Observable.h"

namespace tolvenmark {

namespace {

// Each lookup may take 2 s, and failed looks are retried 1 s apart until three in a row have
// failed.
constexpr int lookupTimeoutMs = 2000;
constexpr int lookupAttempts = 3;
constexpr int lookupRetryMs = 1000;

} // namespace

SessionManagerWatch::SessionManagerWatch(QDBusConnection sessionBus, QObject* parent)
    : QObject(parent), m_bus(std::move(sessionBus)) {}

void SessionManagerWatch::start() {
    // Without a connected bus nothing is watched and current() stays none; m_started stays false,
    // so a later call tries again.
    if (m_started || !m_bus.isConnected()) {
        return;
    }
    m_started = true;
    m_watcher.setConnection(m_bus);
    m_watcher.setWatchMode(QDBusServiceWatcher::WatchForOwnerChange);
    for (const QString& service : sessionManagerNames()) {
        m_watcher.addWatchedService(service);
    }
    // An owner change of any watched name starts a fresh look whose failure count starts at zero.
    connect(&m_watcher, &QDBusServiceWatcher::serviceOwnerChanged, this, [this] { look(); });
    m_retry.setSingleShot(true);
    // A retry passes on the failures so far, so the count keeps growing across timed retries.
    connect(&m_retry, &QTimer::timeout, this, [this] { look(m_failedLooks); });
    look();
}

void SessionManagerWatch::look(int failedBefore) {
    // A look started now replaces any retry that is still pending.
    m_retry.stop();
    // Example: if an owner change starts look 5 while look 4 is still waiting, look 4's answer
    // finds m_looks at 5 and is dropped.
    const std::uint64_t asked = ++m_looks;
    findSessionManager(m_bus, lookupTimeoutMs, this, [this, asked, failedBefore](const SessionManagerLookup& found) {
        if (asked != m_looks) {
            return; // a later look answers for the names as they are now
        }
        if (!found) {
            // What was known stays: a failed look is no news that the manager left.
            m_failedLooks = failedBefore + 1;
            // Trace: the first failure gives 1 and is retried after 1 s, the second gives 2 and is
            // retried, and the third gives 3 and only logs a warning, leaving m_current unchanged.
            if (m_failedLooks < lookupAttempts) {
                m_retry.start(lookupRetryMs);
            } else {
                qCWarning(logRestart, "Cannot tell which session manager runs: %s",
                          qUtf8Printable(found.error().message));
            }
            return;
        }
        m_failedLooks = 0;
        if (*found != m_current) {
            qCInfo(logRestart, "Session manager: %s", *found ? std::string(name(**found)).c_str() : "none");
        }
        assignIfChanged(m_current, *found, this, &SessionManagerWatch::currentChanged);
    });
}

} // namespace tolvenmark
