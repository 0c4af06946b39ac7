#include "health/HealthMonitor.h"

#include "health/AppScanReaders.h"
#include "health/PollTimer.h"
#include "health/RunningSystem.h"
#include "platform/session/SessionEvents.h"
#include "support/Observable.h"
#include "support/OffMain.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tolvenmark {

namespace {

// Whole seconds with the fraction dropped, for the log; a value out of range is pinned rather than undefined.
long long wholeNumber(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    constexpr double limit = 9.2e18;
    return static_cast<long long>(std::trunc(std::clamp(value, -limit, limit)));
}

double swapWindow(double interval) {
    return std::max(3 * interval, 3600.0);
}

} // namespace

HealthMonitor::HealthMonitor(double interval, HealthThresholds thresholds, QObject* parent)
    : HealthMonitor(interval, thresholds, Dependencies{}, parent) {}

HealthMonitor::HealthMonitor(double interval, HealthThresholds thresholds, Dependencies dependencies, QObject* parent)
    : QObject(parent), m_interval(interval), m_thresholds(thresholds),
      m_bootTime(dependencies.bootTime ? std::move(dependencies.bootTime)
                                       : [reader = UptimeReader()] { return reader.bootTime(); }),
      m_readSwap(dependencies.readSwap ? std::move(dependencies.readSwap)
                                       : [reader = SwapReader()] { return reader.read(); }),
      m_memoryPressure(dependencies.memoryPressure
                           ? std::make_unique<MemoryPressureMonitor>(std::move(*dependencies.memoryPressure))
                           : std::make_unique<MemoryPressureMonitor>()),
      m_readPendingUpdate(dependencies.readPendingUpdate ? std::move(dependencies.readPendingUpdate)
                                                         : [reader = PendingUpdateReader()] { return reader.read(); }),
      m_knownBug(
          knownBugFor(dependencies.runningMacOSVersion ? dependencies.runningMacOSVersion() : runningMacOSVersion())),
      m_sessionEvents(dependencies.sessionEvents), m_makesOwnSessionEvents(dependencies.sessionEvents == nullptr),
      m_now(dependencies.now ? std::move(dependencies.now) : Clock(systemNow)),
      m_awake(dependencies.awake ? std::move(dependencies.awake) : monotonicSeconds),
      m_durationClock(dependencies.durationClock ? std::move(dependencies.durationClock) : bootClockSeconds),
      m_scheduling(dependencies.scheduling ? std::move(*dependencies.scheduling) : TaskScheduling::mainThread(this)),
      m_appScan(std::move(dependencies.appScan)), m_runScanOffMain(std::move(dependencies.runScanOffMain)) {
    m_swapHistory.window = swapWindow(interval);
    if (!dependencies.scanApps) {
        m_appScan = nullptr;
    } else if (!m_appScan) {
        // The real desktop's readers are made only for what the caller left empty.
        std::optional<AppScanReaders> desktop;
        const auto onDesktop = [&desktop]() -> AppScanReaders& {
            if (!desktop) {
                desktop = AppScanReaders::forThisDesktop();
            }
            return *desktop;
        };
        m_appScan = scanOfReaders(
            dependencies.processReader ? std::move(*dependencies.processReader) : onDesktop().processReader,
            dependencies.windowCounter ? std::move(*dependencies.windowCounter) : onDesktop().windowCounter);
        m_canQuit = dependencies.canQuit ? std::move(dependencies.canQuit) : onDesktop().canQuit;
        m_browserAppPaths =
            dependencies.browserAppPaths ? std::move(dependencies.browserAppPaths) : onDesktop().browserAppPaths;
        m_isBrowser = dependencies.isBrowser ? std::move(dependencies.isBrowser) : onDesktop().isBrowser;
        if (!dependencies.frontmost) {
            m_frontmostSources = onDesktop().frontmost;
        }
    }
    m_frontmost = dependencies.frontmost;
    if (!m_runScanOffMain) {
        // A thread of its own, which quitting does not wait for: a read of /proc may stall under memory pressure.
        m_runScanOffMain = [this](std::function<ScanRecord()> scan, std::function<void(ScanRecord)> done) {
            runOnOwnThread<ScanRecord>(this, std::move(scan),
                                       [done = std::move(done)](std::optional<ScanRecord> record) {
                                           done(record ? std::move(*record) : ScanRecord{});
                                       });
        };
    }
    connect(&m_timer, &QTimer::timeout, this, [this] { poll(QStringLiteral("poll"), true); });
}

HealthMonitor::~HealthMonitor() {
    m_heldCheck.cancel();
    m_laterCheck.cancel();
    m_scanWait.cancel();
}

void HealthMonitor::start() {
    if (m_isStarted) {
        return;
    }
    m_isStarted = true;
    QPointer<HealthMonitor> self(this);
    m_memoryPressure->setOnChange([self](MemoryPressure pressure) {
        if (self) {
            self->pressureChanged(pressure);
        }
    });
    m_memoryPressure->start();
    observeWorkspace();
    startFocusTracking();
    startPolling(QStringLiteral("start"));
}

void HealthMonitor::startPolling(const QString& reason) {
    if (!m_isStarted || m_isPolling) {
        return;
    }
    setIsPolling(true);
    poll(reason, false);
    const PollTimerSettings settings = pollTimerSettings(m_interval);
    m_timer.setTimerType(settings.type);
    m_timer.start(settings.periodMs);
}

void HealthMonitor::pausePolling(const QString& reason) {
    if (!m_isPolling) {
        return;
    }
    setIsPolling(false);
    m_timer.stop();
    m_currentScan = 0; // what a scan begun before finds is stale once polling resumes
    qCDebug(logHealth, "Polling paused (%s)", qUtf8Printable(reason));
}

void HealthMonitor::setIsPolling(bool isPolling) {
    assignIfChanged(m_isPolling, isPolling, this, &HealthMonitor::isPollingChanged);
}

// Handlers of one signal run in the order they were connected: at sleep polling pauses before the sleep is
// noted, and at wake it resumes with a reading before the wake is compared with the sleep.
void HealthMonitor::observeWorkspace() {
    SessionEvents* events = m_sessionEvents;
    if (m_makesOwnSessionEvents) {
        m_ownSessionEvents = std::make_unique<SessionEvents>();
        events = m_ownSessionEvents.get();
    }
    if (events == nullptr) {
        return;
    }
    connect(events, &SessionEvents::willSleep, this, [this] { pausePolling(QStringLiteral("willSleep")); });
    connect(events, &SessionEvents::screensDidSleep, this, [this] { pausePolling(QStringLiteral("screensDidSleep")); });
    connect(events, &SessionEvents::didWake, this, [this] { startPolling(QStringLiteral("didWake")); });
    connect(events, &SessionEvents::screensDidWake, this, [this] { startPolling(QStringLiteral("screensDidWake")); });
    connect(events, &SessionEvents::willSleep, this, [this] { noteSleep(); });
    connect(events, &SessionEvents::didWake, this, [this] { checkAfterWake(); });
    connect(events, &SessionEvents::appLaunched, this, [this] { m_appOpenedSinceWake = true; });
    if (m_ownSessionEvents) {
        m_ownSessionEvents->start();
    }
}

void HealthMonitor::setInterval(double interval) {
    if (interval == m_interval) {
        return;
    }
    m_interval = interval;
    Q_EMIT intervalChanged();
    m_swapHistory.window = swapWindow(interval);
    Q_EMIT swapHistoryChanged();
    if (m_isPolling) {
        const QString reason = QStringLiteral("interval changed");
        pausePolling(reason);
        startPolling(reason);
    }
}

void HealthMonitor::setThresholds(const HealthThresholds& thresholds) {
    if (!assignIfChanged(m_thresholds, thresholds, this, &HealthMonitor::thresholdsChanged)) {
        return;
    }
    if (m_snapshot) {
        setLevel(m_snapshot->level(m_thresholds));
    }
}

void HealthMonitor::poll(const QString& reason, bool offMain) {
    m_isSampling = true;
    auto interval = std::make_shared<LogInterval>(logHealth(), "Poll");
    const double startedAt = m_durationClock();

    // A changed level reaches onChange, which drops it while sampling; the snapshot below takes it instead.
    if (const auto level = m_memoryPressure->readNow()) {
        m_memoryPressure->update(*level, MemoryPressureMonitor::viaQuery);
    }
    const Date t = m_now();
    const auto bootTime = m_bootTime();
    std::expected<SwapUsage, SwapReader::ReadError> swap;
    std::string failure;
    if (!bootTime) {
        failure = bootTime.error().text();
    } else if (swap = m_readSwap(); !swap) {
        failure = swap.error().text();
    }
    if (!failure.empty()) {
        qCCritical(logHealth, "Couldn't read health signals: %s", failure.c_str());
        finishPoll(reason, *interval, startedAt, "skipped");
        // The level this poll read was kept from onChange for the snapshot that now does not come.
        if (m_snapshot && m_snapshot->memoryPressure != m_memoryPressure->pressure()) {
            pressureChanged(m_memoryPressure->pressure());
        }
        return;
    }
    const double uptime = t.since(*bootTime);
    m_swapHistory.record(swap->used, t);
    Q_EMIT swapHistoryChanged();

    const char* apps = "skipped";
    if (m_appScan && scanIsDue(t)) {
        if (m_scanRuns) {
            if (!std::exchange(m_toldScanRuns, true)) {
                qCInfo(logHealth, "The last app scan has not returned; reading without it");
            }
        } else {
            m_appMemoryReadAt = t;
            if (offMain) {
                m_isSampling = false;
                startScan(t, m_memoryPressure->pressure(),
                          ReadingInFlight{reason, t, uptime, *swap, interval, m_durationClock() - startedAt});
                return;
            }
            startScan(t, m_memoryPressure->pressure(), std::nullopt);
            apps = "read off main";
        }
    }
    apply(buildSnapshot(t, uptime, *swap), reason);
    finishPoll(reason, *interval, startedAt, apps);
}

// Due when none ran yet, or 300 s less half the interval after the last one started: every timer reading at
// 300 s, every reading at 900 s and 1800 s.
bool HealthMonitor::scanIsDue(Date at) const {
    return !m_appMemoryReadAt || at.since(*m_appMemoryReadAt) >= 300 - 0.5 * m_interval;
}

HealthSnapshot HealthMonitor::buildSnapshot(Date sampledAt, double uptime, SwapUsage swap) {
    HealthSnapshot snapshot;
    snapshot.uptime = uptime;
    snapshot.memoryPressure = m_memoryPressure->pressure();
    snapshot.swapUsed = swap.used;
    snapshot.swapTotal = swap.total;
    snapshot.sampledAt = sampledAt;
    snapshot.pendingUpdate = readPendingUpdate();
    snapshot.awake = m_awake();
    snapshot.knownBug = m_knownBug;
    return snapshot;
}

void HealthMonitor::finishPoll(const QString& reason, LogInterval& interval, double startedAt, const char* apps) {
    m_isSampling = false;
    interval.end();
    qCDebug(logHealth, "Poll (%s) took %.2f ms, apps %s", qUtf8Printable(reason),
            (m_durationClock() - startedAt) * 1000.0, apps);
}

// A failed read keeps the update last known rather than making it vanish for a reading.
std::optional<QString> HealthMonitor::readPendingUpdate() {
    const auto update = m_readPendingUpdate();
    if (!update) {
        qCCritical(logHealth, "Couldn't read pending updates: %s", update.error().text().c_str());
        return m_snapshot ? m_snapshot->pendingUpdate : std::nullopt;
    }
    if (!*update) {
        return std::nullopt;
    }
    return QString::fromStdString(**update);
}

void HealthMonitor::apply(HealthSnapshot snapshot, const QString& reason) {
    const bool first = !m_snapshot;
    const Date t = m_now();
    m_pressureHistory.record(snapshot.memoryPressure, t);
    Q_EMIT pressureHistoryChanged();
    const auto& warningSince = m_pressureHistory.warningSince;
    snapshot.highPressureHeld = warningSince && t.since(*warningSince) >= heldPressure;
    assignIfChanged(m_snapshot, snapshot, this, &HealthMonitor::snapshotChanged);
    scheduleHeldCheck();
    qCDebug(logHealth, "Snapshot (%s): uptime %llds, pressure %d, swap %llu of %llu bytes, update %s",
            qUtf8Printable(reason), wholeNumber(snapshot.uptime), rawValue(snapshot.memoryPressure),
            static_cast<unsigned long long>(snapshot.swapUsed), static_cast<unsigned long long>(snapshot.swapTotal),
            snapshot.pendingUpdate ? qUtf8Printable(*snapshot.pendingUpdate) : "none");
    const HealthLevel level = snapshot.level(m_thresholds);
    if (first) {
        qCInfo(logHealth, "Health starts %s", qUtf8Printable(qstr(name(level))));
        assignIfChanged(m_level, level, this, &HealthMonitor::levelChanged);
    } else {
        setLevel(level);
    }
}

void HealthMonitor::setLevel(HealthLevel level) {
    if (level == m_level) {
        return;
    }
    qCInfo(logHealth, "Health %s → %s", qUtf8Printable(qstr(name(m_level))), qUtf8Printable(qstr(name(level))));
    m_level = level;
    Q_EMIT levelChanged();
}

// Nothing is read: the last snapshot is applied again with the new level, so red shows at once. While a
// reading runs on the main thread it takes the level itself; before the first snapshot there is nothing to
// re-apply. A timer reading whose apps are read in the background is not running here: a change then applies
// at once rather than after a scan that memory pressure may make slow, and the scan's own reading follows.
void HealthMonitor::pressureChanged(MemoryPressure pressure) {
    if (m_isSampling || !m_snapshot) {
        return;
    }
    HealthSnapshot snapshot = *m_snapshot;
    snapshot.memoryPressure = pressure;
    apply(snapshot, QStringLiteral("memory pressure changed"));
}

// One task waits for the next moment a pressure episode has been held: warning-or-worse pressure that has
// not yet set `highPressureHeld`, then critical pressure, which counts on its own once held, often a few
// seconds after the warning did. Reminders come at that moment rather than at the next timer reading. The
// delay keeps running in suspend.
void HealthMonitor::scheduleHeldCheck() {
    m_heldCheck.cancel();
    m_heldCheck = {};
    if (!m_snapshot) {
        return;
    }
    const Date now = m_now();
    std::optional<Date> due;
    if (!m_snapshot->highPressureHeld && m_pressureHistory.warningSince) {
        due = *m_pressureHistory.warningSince + heldPressure;
    } else if (m_pressureHistory.criticalSince && *m_pressureHistory.criticalSince + heldPressure > now) {
        due = *m_pressureHistory.criticalSince + heldPressure;
    }
    if (!due) {
        return;
    }
    const double delay = std::max(0.0, due->since(now));
    QPointer<HealthMonitor> self(this);
    m_heldCheck = m_scheduling.afterThroughSuspend(delay, [self] {
        if (self) {
            self->heldPressureCheck();
        }
    });
}

// The apply of held critical pressure may change nothing in the snapshot; it records the pressure history,
// whose observers decide again.
void HealthMonitor::heldPressureCheck() {
    m_heldCheck = {};
    if (m_snapshot) {
        apply(*m_snapshot, m_snapshot->highPressureHeld ? QStringLiteral("critical pressure held")
                                                        : QStringLiteral("memory pressure held"));
    }
}

} // namespace tolvenmark
