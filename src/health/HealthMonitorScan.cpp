#include "health/AppMemoryRead.h"
#include "health/HealthMonitor.h"

#include <QPointer>
#include <algorithm>

namespace tolvenmark {

// The scan itself touches nothing of the monitor; the record it returns runs on the main thread, and only
// from the monitor's own reading, so it may reach the monitor.
HealthMonitor::AppScan HealthMonitor::scanOfReaders(ProcessMemoryReader reader, WindowCounter windowCounter) {
    return [this, reader = std::move(reader),
            windowCounter = std::move(windowCounter)](Date at, MemoryPressure pressureAtStart) -> ScanRecord {
        auto result = AppMemoryRead{reader, windowCounter, pressureAtStart}.read();
        return [this, result = std::move(result), at, pressureAtStart] { applyAppMemory(result, at, pressureAtStart); };
    };
}

void HealthMonitor::applyAppMemory(const std::expected<std::vector<AppMemory>, ProcessMemoryReader::ReadError>& result,
                                   Date at, MemoryPressure pressureAtStart) {
    if (!result) {
        qCCritical(logHealth, "Couldn't read app memory: %s", result.error().text().c_str());
        return;
    }
    std::vector<AppMemory> apps = *result;
    for (AppMemory& app : apps) {
        app.inBackgroundSince = m_focus ? m_focus->inBackgroundSince(app.pid) : std::nullopt;
    }
    if (m_focus) {
        // Apps that quit leave the table.
        std::erase_if(m_focus->leftFrontAt, [&apps](const auto& entry) {
            return std::ranges::none_of(apps, [&entry](const AppMemory& app) { return app.pid == entry.first; });
        });
    }
    // Asking for the browsers reads every desktop entry: at most once per scan, and only when a new app asks.
    std::optional<std::set<std::string>> browsers;
    const auto isBrowser = [this, &browsers](pid_t pid) {
        if (!browsers) {
            browsers = m_browserAppPaths();
        }
        return m_isBrowser(pid, *browsers);
    };
    m_appMemory.record(apps, at, pressureAtStart != MemoryPressure::normal, m_canQuit, isBrowser);
    Q_EMIT appMemoryChanged();
}

void HealthMonitor::forgetApp(pid_t pid) {
    m_appMemory.forget(pid);
    Q_EMIT appMemoryChanged();
}

// Where the app in front cannot be known (no X11 desktop), focus stays absent: otherwise every app would
// count as in the background since tracking began. The same watch sees apps open their first window: apps
// opened where no systemd unit tells (from a terminal, on desktops that make no units, by D-Bus).
void HealthMonitor::startFocusTracking() {
    if (!m_frontmost && m_frontmostSources) {
        m_ownFrontmost = std::make_unique<FrontmostAppWatcher>(std::move(*m_frontmostSources));
        m_frontmostSources.reset();
        m_frontmost = m_ownFrontmost.get();
    }
    // Through a raw pointer: g++ 12 sees a null dereference in repeated QPointer loads.
    FrontmostAppWatcher* watcher = m_frontmost.data();
    if (watcher == nullptr || !watcher->isAvailable()) {
        return;
    }
    connect(watcher, &FrontmostAppWatcher::appLaunched, this, [this] { m_appOpenedSinceWake = true; });
    m_focus = AppFocus{watcher->frontmost(), m_now(), {}};
    connect(watcher, &FrontmostAppWatcher::frontmostChanged, this,
            [this](std::optional<pid_t> pid) { frontmostChanged(pid); });
    connect(watcher, &FrontmostAppWatcher::becameUnavailable, this, [this] { frontmostLost(); });
    if (m_ownFrontmost) {
        m_ownFrontmost->start();
    }
}

void HealthMonitor::frontmostChanged(std::optional<pid_t> pid) {
    if (!pid || !m_focus) {
        return;
    }
    m_focus->frontmostChanged(*pid, m_now());
}

void HealthMonitor::frontmostLost() {
    if (m_focus) {
        qCInfo(logHealth, "The app in front is no longer known: apps are no longer marked as in the background");
        m_focus.reset();
    }
}

// The scan runs on a thread of its own and touches nothing of the monitor; what it found is recorded when it
// returns, if it still is the current scan. Meanwhile the main thread is free and pressure events apply as ever.
// A `waiting` reading is applied when the scan returns, or at the latest after scanWait.
void HealthMonitor::startScan(Date at, MemoryPressure pressureAtStart, std::optional<ReadingInFlight> waiting) {
    const std::uint64_t scan = ++m_scans;
    m_currentScan = scan;
    m_scanRuns = true;
    if (waiting) {
        waiting->scan = scan;
        m_waitingReading = std::move(*waiting);
    }
    boundScan(scan);
    auto backgroundSeconds = std::make_shared<double>(0);
    auto run = [appScan = m_appScan, clock = m_durationClock, at, pressureAtStart, backgroundSeconds] {
        const double began = clock();
        ScanRecord record = appScan(at, pressureAtStart);
        *backgroundSeconds = clock() - began;
        return record;
    };
    QPointer<HealthMonitor> self(this);
    m_runScanOffMain(std::move(run), [self, scan, backgroundSeconds](const ScanRecord& record) {
        if (self) {
            self->scanReturned(scan, record, *backgroundSeconds);
        }
    });
}

// A scan is stale once polling paused meanwhile, or once it was left behind: it is dropped whole.
void HealthMonitor::scanReturned(std::uint64_t scan, const ScanRecord& record, double backgroundSeconds) {
    m_scanRuns = false;
    m_toldScanRuns = false;
    if (isCurrentScan(scan) && record) {
        record();
    }
    qCDebug(logHealth, "Apps read in %.2f ms off main%s", backgroundSeconds * 1000.0,
            isCurrentScan(scan) ? "" : ", too late to count");
    if (m_waitingReading && m_waitingReading->scan == scan) {
        finishWaitingReading("read off main");
    }
    m_scanWait.cancel();
}

// A scan not back within scanWait is left behind: a reading waiting for it goes on without it, and what it finds
// if it returns at last is stale, its process list holding apps that quit since and pids that may be other
// processes by then.
void HealthMonitor::boundScan(std::uint64_t scan) {
    m_scanWait.cancel();
    QPointer<HealthMonitor> self(this);
    m_scanWait = m_scheduling.after(scanWait, [self, scan] {
        if (!self) {
            return;
        }
        if (self->m_waitingReading && self->m_waitingReading->scan == scan) {
            self->finishWaitingReading("not read in time");
        }
        if (self->m_scanRuns && self->m_currentScan == scan) {
            self->m_currentScan = 0;
        }
    });
}

// The reading is applied only while its scan is current, and only when no later reading was applied while it
// waited (a "check now"): the monitor never goes back to an older reading.
void HealthMonitor::finishWaitingReading(const char* apps) {
    const double began = m_durationClock();
    ReadingInFlight reading = *std::exchange(m_waitingReading, std::nullopt);
    if (isCurrentScan(reading.scan)) {
        if (m_snapshot && m_snapshot->sampledAt > reading.sampledAt) {
            qCDebug(logHealth, "Poll (%s) kept the later snapshot applied while its apps were read",
                    qUtf8Printable(reading.reason));
        } else {
            apply(buildSnapshot(reading.sampledAt, reading.uptime, reading.swap), reading.reason);
        }
    }
    reading.interval->end();
    const double mainThreadSeconds = reading.mainThreadSeconds + (m_durationClock() - began);
    qCDebug(logHealth, "Poll (%s) took %.2f ms on main, apps %s", qUtf8Printable(reading.reason),
            mainThreadSeconds * 1000.0, apps);
}

} // namespace tolvenmark
