/*
 * Records restart history for the current boot from the health monitor. Each snapshot change takes
 * a reading, records it, logs when the newest record changed, saves the file and may schedule a
 * poll for the after-restart window. Free disk space is read off the main thread in three ways: a
 * background refresh of a cached value when it is stale, a fresh bounded read for the reading that
 * settles a record, and a blocking bounded read for the final reading. m_isSettling and
 * m_isReadingFreeDisk keep only one read of each kind under way. Without a boot nothing is
 * recorded.
 */
#include "records/RestartHistoryRecorder.h"

#include "health/FreeDiskReader.h"
#include "health/HealthMonitor.h"
#include "platform/session/SessionEvents.h"
#include "records/RecordFile.h"
#include "records/RestartHistoryFile.h"
#include "support/BoundedWait.h"
#include "support/ChangeObserver.h"
#include "support/Log.h"
#include "support/Observable.h"
#include "support/OffMain.h"

namespace tolvenmark {

namespace {

// A fresh FreeDiskReader is made for each call. An empty result becomes none; otherwise its value
// is returned as int64.
template <class Read> RestartHistoryRecorder::DiskRead diskReadOf(Read read) {
    return [read]() -> std::optional<std::int64_t> {
        const auto bytes = (FreeDiskReader().*read)();
        if (!bytes) {
            return std::nullopt;
        }
        return *bytes;
    };
}

} // namespace

// Each dependency left unset gets its default: the FreeDiskReader reads, systemNow, and scheduling
// on this object's main thread.
RestartHistoryRecorder::RestartHistoryRecorder(HealthMonitor& health, std::optional<QString> file,
                                               std::optional<Boot> boot, std::optional<RestartHistory> history,
                                               Dependencies dependencies, QObject* parent)
    : QObject(parent), m_health(&health), m_file(std::move(file)), m_boot(std::move(boot)),
      m_readFreeDisk(dependencies.readFreeDisk ? std::move(dependencies.readFreeDisk)
                                               : diskReadOf(&FreeDiskReader::freeDisk)),
      m_readDiskCapacity(dependencies.readDiskCapacity ? std::move(dependencies.readDiskCapacity)
                                                       : diskReadOf(&FreeDiskReader::diskCapacity)),
      m_sessionEvents(dependencies.sessionEvents), m_now(dependencies.now ? std::move(dependencies.now) : systemNow),
      m_scheduling(dependencies.scheduling ? std::move(*dependencies.scheduling) : TaskScheduling::mainThread(this)),
      m_finalDiskReadBound(dependencies.finalDiskReadBound),
      m_settlingDiskReadBound(dependencies.settlingDiskReadBound),
      m_backgroundDiskReadBound(dependencies.backgroundDiskReadBound) {
    // A given history is used instead of the file, and then the file is not read.
    if (history) {
        m_history = std::move(*history);
    } else {
        load();
    }
}

RestartHistoryRecorder::RestartHistoryRecorder(HealthMonitor& health, std::optional<QString> file,
                                               std::optional<Boot> boot, QObject* parent)
    : RestartHistoryRecorder(health, std::move(file), std::move(boot), std::nullopt, Dependencies{}, parent) {}

// Cancelling the pending after-check keeps its callback, which captures this, from running after
// destruction.
RestartHistoryRecorder::~RestartHistoryRecorder() {
    if (m_afterCheck) {
        m_afterCheck->cancel();
    }
}

std::optional<QString> RestartHistoryRecorder::defaultFile(const AppFiles& files) {
    return appFileLocation(fileName, files);
}

// Without a boot the recorder counts as started but stays inert, since takeReading and
// finalReading return early.
void RestartHistoryRecorder::start() {
    if (m_isStarted) {
        return;
    }
    m_isStarted = true;
    if (!m_boot) {
        qCCritical(logHistory, "Couldn't read the boot, so restarts aren't recorded");
        return;
    }
    if (m_sessionEvents) {
        // Direct: logind's delay lock is released only after this returned, so the reading is on disk first.
        connect(
            m_sessionEvents, &SessionEvents::willPowerOff, this, [this] { finalReading(QStringLiteral("power off")); },
            Qt::DirectConnection);
    }
    // The first reading is taken at once rather than waiting for the next snapshot change.
    observe(this, [this] { takeReading(false); }).watch(m_health, &HealthMonitor::snapshotChanged);
    takeReading(false);
}

void RestartHistoryRecorder::finalReading(const QString& reason) {
    if (!m_isStarted || !m_boot) {
        return;
    }
    // The monitor is asked to poll before the final reading is taken with the given reason.
    m_health->poll(reason, false);
    takeReading(true);
}

// The branch order matters. A final reading always records, with a blocking disk read. While
// settling, readings are dropped. A due after-reading starts settle, whose callback records.
// Otherwise the cache may start a refresh and the reading records at once with whatever value is
// cached.
void RestartHistoryRecorder::takeReading(bool final) {
    if (!m_boot || !m_health->snapshot()) {
        return;
    }
    const Date now = m_now();
    if (final) {
        readFinalFreeDisk(now);
    } else if (m_isSettling) {
        return; // the settling reading, once its free space is in, stands for this one
    } else if (m_history.wantsAfterReading(*m_boot, now.since(m_boot->date))) {
        settle();
        return;
    } else {
        refreshFreeDiskIfStale(now);
    }
    record();
}

// The free disk value is the cached one, which may be old or absent; only settle and
// readFinalFreeDisk refresh it just before recording.
void RestartHistoryRecorder::record() {
    const auto& snapshot = m_health->snapshot();
    if (!m_boot || !snapshot) {
        return;
    }
    const Date now = m_now();
    const std::optional<RestartRecord> newestBefore =
        m_history.records.empty() ? std::nullopt : std::optional(m_history.records.front());
    const RestartReading reading{now, now.since(m_boot->date), snapshot->memoryPressure, snapshot->swapUsed,
                                 m_freeDisk ? m_freeDisk->bytes : std::nullopt};
    m_history.record(reading, *m_boot);
    Q_EMIT historyChanged();

    // Comparing against the copy taken before recording logs a newly opened record and a settled
    // after-reading, but not an unchanged one.
    if (!m_history.records.empty() && m_history.records.front() != newestBefore) {
        const RestartRecord& newest = m_history.records.front();
        qCInfo(logHistory, "Restart history: %s, after %s", newest.kind.text().c_str(), newest.after.text().c_str());
    }
    save();
    // The file is saved after every reading, and an after-check is scheduled when none is pending.
    scheduleAfterCheck();
}

// The last reading: a volume that hangs must not hold up the power-off or the quit.
void RestartHistoryRecorder::readFinalFreeDisk(Date now) {
    // An empty result means the bounded wait ran out, and then the cached value is left as it was.
    const auto bytes = waitOffMain(m_readFreeDisk, m_finalDiskReadBound);
    if (!bytes) {
        qCCritical(logHistory, "The free disk space took too long to read, so the last reading keeps the known value");
        return;
    }
    m_freeDisk = FreeDiskCache{*bytes, now};
}

// The reading that settles the after-restart record carries the free space of that moment, read off the main
// thread; a volume that does not answer in time gives none, as a failed read does.
void RestartHistoryRecorder::settle() {
    // Set before the read starts, so that readings arriving meanwhile are dropped; the callback
    // clears it before recording.
    m_isSettling = true;
    runOffMainBounded<std::optional<std::int64_t>>(
        this, m_readFreeDisk,
        [this](std::optional<std::optional<std::int64_t>> bytes) {
            // The outer optional is empty on timeout and the inner one on a failed read. Both are
            // cached as absent, stamped now, so the cache counts as fresh.
            if (!bytes) {
                qCCritical(logHistory, "The free disk space took too long to read, so the after-restart reading "
                                       "has none");
            }
            m_freeDisk = FreeDiskCache{bytes.value_or(std::nullopt), m_now()};
            m_isSettling = false;
            record();
        },
        m_settlingDiskReadBound);
}

void RestartHistoryRecorder::refreshFreeDiskIfStale(Date now) {
    if (isReadingFreeDisk()) {
        return;
    }
    // Example: a value read less than freeDiskMaxAge ago is kept, and an absent value counts as
    // read too.
    if (m_freeDisk && now.since(m_freeDisk->readAt) < freeDiskMaxAge) {
        return;
    }
    m_isReadingFreeDisk = true;
    // The worker clears this flag itself when the read returns, even after the deadline, and
    // m_freeDiskWorker keeps it after the callback has run.
    auto running = std::make_shared<std::atomic<bool>>(true);
    m_freeDiskWorker = running;
    runOffMainBounded<std::optional<std::int64_t>>(
        this,
        [read = m_readFreeDisk, running] {
            auto bytes = read();
            *running = false;
            return bytes;
        },
        [this](std::optional<std::optional<std::int64_t>> bytes) {
            if (!bytes) {
                qCWarning(logHistory, "The free disk space took too long to read; it is read again once that read "
                                      "returns");
            }
            // A read not back by the deadline failed: its value is absent.
            m_freeDisk = FreeDiskCache{bytes.value_or(std::nullopt), m_now()};
            m_isReadingFreeDisk = false;
        },
        m_backgroundDiskReadBound);
}

void RestartHistoryRecorder::scheduleAfterCheck() {
    if (m_afterCheck || !m_boot || m_history.records.empty()) {
        return;
    }
    const RestartRecord& newest = m_history.records.front();
    if (!newest.boot.isSame(*m_boot) || !newest.after.is<RestartRecord::After::Pending>()) {
        return;
    }
    // The wait is the time until uptime reaches afterFrom. Example: a boot 300 seconds ago gives
    // 600, so the poll comes at 601 seconds; a boot 1000 seconds ago gives a negative wait and
    // nothing is scheduled.
    const double wait = m_boot->date.since(m_now()) + RestartHistory::afterFrom;
    if (wait <= 0) {
        return; // the readings under way settle the record
    }
    // A second past the moment, so the reading it brings is surely due.
    m_afterCheck = m_scheduling.afterThroughSuspend(
        wait + 1, [this] { m_health->poll(QStringLiteral("restart history"), false); });
}

// Returns the choice it replaced, so that the caller can restore it with takeBackRestartChoice;
// the file is saved either way.
std::optional<RestartHistory::Choice> RestartHistoryRecorder::noteRestartChosen(std::optional<QString> reason) {
    if (!m_boot) {
        return std::nullopt;
    }
    std::optional<RestartHistory::Choice> previous = m_history.choice;
    assignAndNotify(m_history.choice, RestartHistory::Choice{m_boot->id, m_now(), std::move(reason)}, this,
                    &RestartHistoryRecorder::historyChanged);
    save();
    return previous;
}

// The previous choice may be none, and then the choice is cleared.
void RestartHistoryRecorder::takeBackRestartChoice(std::optional<RestartHistory::Choice> previous) {
    if (!m_boot) {
        return;
    }
    assignAndNotify(m_history.choice, std::move(previous), this, &RestartHistoryRecorder::historyChanged);
    save();
}

std::optional<RestartPayoff> RestartHistoryRecorder::payoff(const HealthThresholds& thresholds) {
    // A payoff is only for the newest record, only when that record belongs to this boot, and only
    // until it is marked shown for this boot.
    if (!m_boot || m_history.records.empty() || !m_history.records.front().boot.isSame(*m_boot)) {
        return std::nullopt;
    }
    if (m_history.payoffShown == m_boot->id) {
        return std::nullopt;
    }
    std::optional<RestartPayoff> payoff = RestartPayoff::make(m_history.records.front(), thresholds);
    // When the payoff has a disk part but the capacity is unknown, a read is started and none is
    // returned; the historyChanged emitted after the read lets callers ask again.
    if (payoff && payoff->disk) {
        if (!m_diskCapacity) {
            readDiskCapacity();
            return std::nullopt;
        }
        payoff->diskCapacity = *m_diskCapacity;
    }
    return payoff;
}

// Once in the recorder's life; a read not back in time counts as failed, and its absent value stays cached.
void RestartHistoryRecorder::readDiskCapacity() {
    // The guard keeps a second read from starting while one is under way.
    if (m_isReadingCapacity) {
        return;
    }
    m_isReadingCapacity = true;
    runOffMainBounded<std::optional<std::int64_t>>(
        this, m_readDiskCapacity,
        [this](std::optional<std::optional<std::int64_t>> bytes) {
            // A timeout or a failed read is stored as a known absent capacity, so payoff does not
            // read again.
            m_diskCapacity = bytes.value_or(std::nullopt);
            m_isReadingCapacity = false;
            Q_EMIT historyChanged(); // the payoff it held back can be had now
        },
        m_settlingDiskReadBound);
}

bool RestartHistoryRecorder::setPayoffShown(const std::string& bootID) {
    // Only the current boot's id can be marked as shown.
    if (!m_boot || bootID != m_boot->id) {
        return false;
    }
    assignAndNotify(m_history.payoffShown, bootID, this, &RestartHistoryRecorder::historyChanged);
    save();
    return true;
}

void RestartHistoryRecorder::load() {
    if (!m_file) {
        return;
    }
    auto loaded =
        loadJsonFile<RestartHistory>(*m_file, decodeRestartHistory, logHistory(), "Couldn't read the restart history");
    // A failed load leaves the history empty, and it is not emitted.
    if (loaded) {
        assignIfChanged(m_history, std::move(*loaded), this, &RestartHistoryRecorder::historyChanged);
    }
}

bool RestartHistoryRecorder::save() {
    // Without a file, saving does nothing and returns false.
    if (!m_file) {
        return false;
    }
    return saveTextFile(
        *m_file, [this] { return json::encodeText(encodeRestartHistory(m_history)); }, logHistory(),
        "Couldn't save the restart history");
}

} // namespace tolvenmark
