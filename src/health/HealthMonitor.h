#pragma once

#include "health/AfterSleep.h"
#include "health/AppFocus.h"
#include "health/AppMemory.h"
#include "health/AppMemoryHistory.h"
#include "health/HealthLevel.h"
#include "health/HealthSnapshot.h"
#include "health/HealthThresholds.h"
#include "health/KnownBug.h"
#include "health/MemoryPressureMonitor.h"
#include "health/PendingUpdateReader.h"
#include "health/PressureHistory.h"
#include "health/ProcessMemoryReader.h"
#include "health/SwapHistory.h"
#include "health/SwapReader.h"
#include "health/UptimeReader.h"
#include "health/WindowCounter.h"
#include "platform/x11/FrontmostAppWatcher.h"
#include "support/Date.h"
#include "support/Log.h"
#include "support/MainThreadTask.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <sys/types.h>

namespace tolvenmark {

class SessionEvents;

// The polling engine and the one owner of the current reading. It reads every health signal on a repeating
// main-thread timer and whenever another part asks, re-applies its last reading when the kernel reports a
// new pressure level, and publishes the result as observable state. It pauses while the machine or its
// displays sleep, and compares memory before and after a long sleep. Main thread only.
class HealthMonitor : public QObject {
    Q_OBJECT

public:
    // The per-app memory scan a due reading runs, off the main thread: begun at a reading's time under the
    // pressure then, it returns the step that records what it found, which runs on the main thread.
    using ScanRecord = std::function<void()>;
    using AppScan = std::function<ScanRecord(Date at, MemoryPressure pressureAtStart)>;
    // Runs a scan off the main thread and hands the record back to `done` on the main thread.
    using ScanRunner = std::function<void(std::function<ScanRecord()> scan, std::function<void(ScanRecord)> done)>;

    // Everything the monitor reads, with the real machine as the default for each member left empty.
    struct Dependencies {
        Clock now;                             // the wall clock of every date the monitor makes
        std::function<double()> awake;         // seconds awake since boot, standing still in sleep
        std::function<double()> durationClock; // seconds on a clock that keeps running in sleep
        std::function<std::expected<Date, UptimeReader::ReadError>()> bootTime;
        std::function<std::expected<SwapUsage, SwapReader::ReadError>()> readSwap;
        std::function<std::expected<std::optional<std::string>, PendingUpdateReader::ReadError>()> readPendingUpdate;
        std::optional<MemoryPressureMonitor::Dependencies> memoryPressure; // the kernel's, owned by the monitor
        std::optional<TaskScheduling> scheduling;                          // the held and the later check
        std::function<std::optional<MacOSVersion>()> runningMacOSVersion;  // read once, at construction
        // Sleep, wake, display and launch events; not owned, and its owner starts it. Without one the monitor
        // makes its own on the system and session buses at start().
        SessionEvents* sessionEvents = nullptr;
        // The per-app scan. With `scanApps` false every reading skips it; an `appScan` takes the place of the
        // scan of the readers below, each of which left empty is the real desktop's.
        bool scanApps = true;
        AppScan appScan;
        ScanRunner runScanOffMain; // a thread of its own
        std::optional<ProcessMemoryReader> processReader;
        std::optional<WindowCounter> windowCounter;
        std::function<bool(pid_t)> canQuit; // whether an app may be offered for quitting
        std::function<std::set<std::string>()> browserAppPaths;
        std::function<bool(pid_t, const std::set<std::string>&)> isBrowser;
        // The app in front, for the scan of the readers, and the apps that open their first window; not owned,
        // and its owner starts it. Without one the monitor makes its own for the desktop at start().
        FrontmostAppWatcher* frontmost = nullptr;
    };

    // Seconds asleep from which a wake is compared with the sleep, and the delay of the second look.
    static constexpr double longSleep = 14400;
    static constexpr double laterCheckDelay = 300;
    // Seconds warning-or-worse pressure must last to count as held.
    static constexpr double heldPressure = 600;
    // Seconds a scan has to return: a scan takes well under a second, so one still running then is stuck in a
    // read of /proc. A timer reading waiting for it goes on without it, and what it finds later is not recorded.
    static constexpr double scanWait = 15;

    // Starts nothing: reads only the running system's version and the kernel's pressure level.
    HealthMonitor(double interval, HealthThresholds thresholds, QObject* parent = nullptr);
    HealthMonitor(double interval, HealthThresholds thresholds, Dependencies dependencies, QObject* parent = nullptr);
    ~HealthMonitor() override;

    const std::optional<HealthSnapshot>& snapshot() const { return m_snapshot; }
    HealthLevel level() const { return m_level; }
    const SwapHistory& swapHistory() const { return m_swapHistory; }
    const PressureHistory& pressureHistory() const { return m_pressureHistory; }
    bool isPolling() const { return m_isPolling; }
    const std::optional<AfterSleep>& afterSleep() const { return m_afterSleep; }
    double interval() const { return m_interval; }
    const HealthThresholds& thresholds() const { return m_thresholds; }
    // Readings are always taken; views ask.
    static constexpr bool takesReadings() { return true; }
    const std::optional<KnownBug>& knownBug() const { return m_knownBug; }
    // The per-app memory of the last day.
    const AppMemoryHistory& appMemory() const { return m_appMemory; }
    // Which app is in front; absent before start() and where the app in front cannot be known.
    const std::optional<AppFocus>& focus() const { return m_focus; }

    // A new period restarts the timer with a reading at once; the swap window follows it.
    void setInterval(double interval);
    // Re-levels the current snapshot without touching it.
    void setThresholds(const HealthThresholds& thresholds);

    // Once: follows the kernel's pressure and the session's events and takes the first reading at once, so a
    // snapshot exists when it returns (unless boot time or swap could not be read).
    void start();

    // One reading. `reason` only labels the log. A due per-app scan runs off the main thread, one at a time, and
    // its apps are recorded when it returns within scanWait. With `offMain` false the snapshot is applied on
    // return; only the timer passes true, whose snapshot waits for the scan, up to scanWait. Runs also while
    // paused.
    void poll(const QString& reason, bool offMain = false);

    // Drops an app that quit from the per-app history, and its memory from the total.
    void forgetApp(pid_t pid);

    // The kernel pressure source the monitor owns.
    MemoryPressureMonitor& memoryPressure() { return *m_memoryPressure; }

Q_SIGNALS:
    void snapshotChanged();
    void levelChanged();
    void swapHistoryChanged();     // at every record, changed or not
    void pressureHistoryChanged(); // at every record, changed or not
    void isPollingChanged();
    void afterSleepChanged();
    void appMemoryChanged(); // at every record and every forget, changed or not
    void intervalChanged();
    void thresholdsChanged();

private:
    // A timer reading that waits for its scan.
    struct ReadingInFlight {
        QString reason;
        Date sampledAt;
        double uptime = 0;
        SwapUsage swap;
        std::shared_ptr<LogInterval> interval;
        double mainThreadSeconds = 0;
        std::uint64_t scan = 0;
    };
    struct AsleepSince {
        Date date;
        MemoryPressure pressure = MemoryPressure::normal;
        std::uint64_t swap = 0;
    };

    void startPolling(const QString& reason);
    void pausePolling(const QString& reason);
    void setIsPolling(bool isPolling);
    void observeWorkspace();

    AppScan scanOfReaders(ProcessMemoryReader reader, WindowCounter windowCounter);
    void applyAppMemory(const std::expected<std::vector<AppMemory>, ProcessMemoryReader::ReadError>& result, Date at,
                        MemoryPressure pressureAtStart);
    void startFocusTracking();
    void frontmostChanged(std::optional<pid_t> pid);
    void frontmostLost();

    bool scanIsDue(Date at) const;
    void startScan(Date at, MemoryPressure pressureAtStart, std::optional<ReadingInFlight> waiting);
    void scanReturned(std::uint64_t scan, const ScanRecord& record, double backgroundSeconds);
    bool isCurrentScan(std::uint64_t scan) const { return m_isPolling && scan == m_currentScan; }
    void boundScan(std::uint64_t scan);
    void finishWaitingReading(const char* apps);
    HealthSnapshot buildSnapshot(Date sampledAt, double uptime, SwapUsage swap);
    void finishPoll(const QString& reason, LogInterval& interval, double startedAt, const char* apps);
    std::optional<QString> readPendingUpdate();

    void apply(HealthSnapshot snapshot, const QString& reason);
    void setLevel(HealthLevel level);
    void pressureChanged(MemoryPressure pressure);
    void scheduleHeldCheck();
    void heldPressureCheck();

    void noteSleep();
    void checkAfterWake();
    void checkLater();

    // Observable state.
    std::optional<HealthSnapshot> m_snapshot;
    HealthLevel m_level = HealthLevel::green;
    SwapHistory m_swapHistory;
    PressureHistory m_pressureHistory;
    bool m_isPolling = false;
    std::optional<AfterSleep> m_afterSleep;
    double m_interval;
    HealthThresholds m_thresholds;
    AppMemoryHistory m_appMemory;

    // Readers and clocks.
    std::function<std::expected<Date, UptimeReader::ReadError>()> m_bootTime;
    std::function<std::expected<SwapUsage, SwapReader::ReadError>()> m_readSwap;
    std::unique_ptr<MemoryPressureMonitor> m_memoryPressure;
    // The process reader and the window counter live in m_appScan, which runs off the main thread.
    std::function<std::expected<std::optional<std::string>, PendingUpdateReader::ReadError>()> m_readPendingUpdate;
    std::optional<KnownBug> m_knownBug;
    std::function<bool(pid_t)> m_canQuit;
    std::function<std::set<std::string>()> m_browserAppPaths;
    std::function<bool(pid_t, const std::set<std::string>&)> m_isBrowser;
    QPointer<SessionEvents> m_sessionEvents;
    bool m_makesOwnSessionEvents;
    std::unique_ptr<SessionEvents> m_ownSessionEvents;
    Clock m_now;
    std::function<double()> m_awake;
    std::function<double()> m_durationClock;
    TaskScheduling m_scheduling;
    AppScan m_appScan;
    ScanRunner m_runScanOffMain;

    // Reading state.
    QTimer m_timer;
    bool m_isStarted = false;
    bool m_isSampling = false; // a reading runs on the main thread, and its snapshot takes the kernel's level
    std::optional<Date> m_appMemoryReadAt; // the reading time of the last scan started

    // The per-app scan. A scan stuck in a read of /proc never returns: none is started beside it.
    bool m_scanRuns = false;         // its thread has not returned
    bool m_toldScanRuns = false;     // that a reading went without it, logged once per scan
    std::uint64_t m_scans = 0;       // scans started
    std::uint64_t m_currentScan = 0; // the one whose apps are still wanted; none once polling paused or
                                     // it was left behind
    std::optional<ReadingInFlight> m_waitingReading;
    TaskHandle m_scanWait; // the running scan's bound

    // Sleep and wake.
    std::optional<AsleepSince> m_asleepSince;
    bool m_appOpenedSinceWake = false;
    TaskHandle m_laterCheck;

    TaskHandle m_heldCheck;

    // Which app is in front, and since when the others are not.
    std::optional<AppFocus> m_focus;
    QPointer<FrontmostAppWatcher> m_frontmost;
    std::unique_ptr<FrontmostAppWatcher> m_ownFrontmost;
    std::optional<FrontmostAppWatcher::Sources> m_frontmostSources; // for the one it makes
};

} // namespace tolvenmark
