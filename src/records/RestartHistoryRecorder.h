#pragma once

#include "health/HealthThresholds.h"
#include "records/Boot.h"
#include "records/RestartHistory.h"
#include "records/RestartPayoff.h"
#include "support/AppFiles.h"
#include "support/Date.h"
#include "support/MainThreadTask.h"

#include <QObject>
#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tolvenmark {

class HealthMonitor;
class SessionEvents;

// Keeps the one live restart history: a reading after every new health snapshot, a last one before
// power-off and at quit, a wake-up of the monitor when the after-restart reading falls due, the user's
// choice to restart, and the after-restart payoff of the current boot. Saves "Restart History.json" after
// every change. Main thread only.
class RestartHistoryRecorder : public QObject {
    Q_OBJECT

public:
    using DiskRead = std::function<std::optional<std::int64_t>()>;

    // What the recorder reads, with the real machine as the default for each member left empty.
    struct Dependencies {
        Clock now;
        DiskRead readFreeDisk;                    // free space of the system volume; called on any thread
        DiskRead readDiskCapacity;                // its total size; called on any thread
        std::optional<TaskScheduling> scheduling; // the after-restart wake-up
        // Power-off, shared with the monitor and not owned; logind waits for the handlers before it goes on.
        // Without one there is no power-off reading.
        SessionEvents* sessionEvents = nullptr;
        // How long the last reading, at power-off or quit, waits for the free space.
        double finalDiskReadBound = 2;
        // How long the reading that settles the after-restart record, and the payoff, wait for the volume.
        double settlingDiskReadBound = 10;
        // A background free-space read not back by then counts as failed.
        double backgroundDiskReadBound = 60;
    };

    static inline const QString fileName = QStringLiteral("Restart History.json");
    // The cached free space is read again, in the background, once it is this old.
    static constexpr double freeDiskMaxAge = 1800;

    // Loads `file` unless a history is given. `health` must outlive the recorder. Without a file nothing is
    // read or written; without a boot nothing is ever recorded.
    RestartHistoryRecorder(HealthMonitor& health, std::optional<QString> file, std::optional<Boot> boot,
                           std::optional<RestartHistory> history, Dependencies dependencies, QObject* parent = nullptr);
    // On the real machine, loading `file`.
    RestartHistoryRecorder(HealthMonitor& health, std::optional<QString> file, std::optional<Boot> boot,
                           QObject* parent = nullptr);
    ~RestartHistoryRecorder() override;

    // "Restart History.json" in the app's folder; none when there is no folder.
    static std::optional<QString> defaultFile(const AppFiles& files = AppFiles());

    // Notifies at every change made here, at a load only when the loaded history differs, and when a payoff
    // held back for the volume's capacity can be had.
    const RestartHistory& history() const { return m_history; }
    const std::optional<Boot>& boot() const { return m_boot; }
    std::optional<QString> file() const { return m_file ? std::optional(m_file->path()) : std::nullopt; }
    // A background free-space read is under way, or one given up on has not returned yet.
    bool isReadingFreeDisk() const { return m_isReadingFreeDisk || (m_freeDiskWorker && *m_freeDiskWorker); }
    // The reading that settles the after-restart record waits for its free-space read.
    bool isSettling() const { return m_isSettling; }

    // Once: follows the monitor's snapshot and power-off, and takes a reading at once.
    void start();

    // The user chose to restart now. Returns the choice it replaced, for takeBackRestartChoice.
    std::optional<RestartHistory::Choice> noteRestartChosen(std::optional<QString> reason);
    // The restart request was not sent after all: the choice held before goes back, and is saved.
    void takeBackRestartChoice(std::optional<RestartHistory::Choice> previous);

    // What the restart into the current boot gave back; none once its banner was shown. A payoff with a disk
    // change waits for the volume's capacity, read once in the background: none until it is known, and then
    // historyChanged() asks the caller to ask again.
    std::optional<RestartPayoff> payoff(const HealthThresholds& thresholds);
    // The banner of boot `bootID` was shown; saved. False, and nothing changes, for any boot but the current.
    bool setPayoffShown(const std::string& bootID);

    // A last reading before the process ends: polls the monitor with `reason` ("power off", "quit"), reads
    // the free space at once (waiting at most the bound) and saves, all before it returns.
    void finalReading(const QString& reason);

    // Writes the history whole; false when there is no file or the write failed (logged).
    bool save();

Q_SIGNALS:
    void historyChanged();

private:
    struct FreeDiskCache {
        std::optional<std::int64_t> bytes;
        Date readAt;
    };

    void load();
    void takeReading(bool final);
    void record();
    void readFinalFreeDisk(Date now);
    void settle();
    void refreshFreeDiskIfStale(Date now);
    void readDiskCapacity();
    void scheduleAfterCheck();

    RestartHistory m_history;
    HealthMonitor* m_health;
    std::optional<StoredFile> m_file;
    std::optional<Boot> m_boot;
    DiskRead m_readFreeDisk;
    DiskRead m_readDiskCapacity;
    std::optional<std::optional<std::int64_t>> m_diskCapacity; // read at most once, an absent result included
    SessionEvents* m_sessionEvents;
    Clock m_now;
    TaskScheduling m_scheduling;
    double m_finalDiskReadBound;
    double m_settlingDiskReadBound;
    double m_backgroundDiskReadBound;
    std::optional<FreeDiskCache> m_freeDisk;
    bool m_isReadingFreeDisk = false;
    // Set by the worker of the last background read when its read returns, past the deadline included: a
    // volume that hangs for good holds one thread, never one more every half hour.
    std::shared_ptr<std::atomic<bool>> m_freeDiskWorker;
    bool m_isSettling = false;
    bool m_isReadingCapacity = false;
    std::optional<TaskHandle> m_afterCheck; // scheduled at most once in the recorder's life
    bool m_isStarted = false;
};

} // namespace tolvenmark
