#include "health/AppMemoryRead.h"
#include "health/HealthMonitor.h"

#include <QPointer>
#include <algorithm>

namespace tolvenmark {

// The scan itself touches nothing of the monitor; the record it returns runs on the main thread, and only
// from the monitor's own reading, so it may reach the monitor.
HealthMonitor::AppScan HealthMonitor::scanOfReaders(ProcessMemoryReader reader, WindowCounter windowCounter) {
    return [this, reader = std::move(reader), windowCounter = std::move(windowCounter)](
               Date at, MemoryPressure pressureAtStart, ScanThread thread) -> ScanRecord {
        const auto windowTimeout = thread == ScanThread::main ? AppMemoryRead::mainThreadWindowTimeout
                                                              : AppMemoryRead::backgroundWindowTimeout;
        auto result = AppMemoryRead{reader, windowCounter, pressureAtStart, windowTimeout}.read();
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

// The scan runs off the main thread and touches nothing of the monitor. Meanwhile the main thread is free and
// pressure events apply as ever; the completion applies the reading, which is newer than what they apply.
void HealthMonitor::scanOffMain(ReadingInFlight reading, MemoryPressure pressureAtStart) {
    m_isSampling = false;
    auto backgroundSeconds = std::make_shared<double>(0);
    auto scan = [appScan = m_appScan, clock = m_durationClock, at = reading.sampledAt, pressureAtStart,
                 backgroundSeconds] {
        const double began = clock();
        ScanRecord record = appScan(at, pressureAtStart, ScanThread::background);
        *backgroundSeconds = clock() - began;
        return record;
    };
    QPointer<HealthMonitor> self(this);
    m_runScanOffMain(std::move(scan), [self, reading = std::move(reading), backgroundSeconds](ScanRecord record) {
        if (self) {
            self->finishOffMainRead(reading, record, *backgroundSeconds);
        }
    });
}

// A scan is stale when polling paused meanwhile or a newer scan started: it is dropped whole. A scan that
// is current is recorded, but its snapshot is applied only when no later reading was applied while it ran
// (a "check now" without a scan of its own): the monitor never goes back to an older reading.
void HealthMonitor::finishOffMainRead(ReadingInFlight reading, const ScanRecord& record, double backgroundSeconds) {
    const double began = m_durationClock();
    if (m_isPolling && m_appMemoryReadAt == reading.sampledAt) {
        if (record) {
            record();
        }
        if (m_snapshot && m_snapshot->sampledAt > reading.sampledAt) {
            qCDebug(logHealth, "Poll (%s) kept the later snapshot applied while its apps were read",
                    qUtf8Printable(reading.reason));
        } else {
            apply(buildSnapshot(reading.sampledAt, reading.uptime, reading.swap), reading.reason);
        }
    }
    reading.interval->end();
    const double mainThreadSeconds = reading.mainThreadSeconds + (m_durationClock() - began);
    qCDebug(logHealth, "Poll (%s) took %.2f ms on main, apps read in %.2f ms off main", qUtf8Printable(reading.reason),
            mainThreadSeconds * 1000.0, backgroundSeconds * 1000.0);
}

} // namespace tolvenmark
