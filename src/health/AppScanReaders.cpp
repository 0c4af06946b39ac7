#include "health/AppScanReaders.h"

#include "health/Browsers.h"
#include "health/CanQuit.h"
#include "platform/desktop/DesktopEntryIndex.h"
#include "platform/proc/RunningApps.h"
#include "platform/x11/X11Session.h"
#include "platform/x11/X11Windows.h"

#include <mutex>
#include <unordered_map>

namespace tolvenmark {

namespace {

// The window classes the last scan found, for single lookups between scans (the quit test) that cannot
// afford a window listing each.
class LatestWindowClasses {
public:
    void set(const ProcessMemoryReader::WindowClasses& classes) {
        const std::lock_guard guard(m_mutex);
        m_classes = classes;
    }
    std::optional<std::string> of(pid_t pid) const {
        const std::lock_guard guard(m_mutex);
        const auto found = m_classes.find(pid);
        return found == m_classes.end() ? std::nullopt : std::optional(found->second);
    }

private:
    mutable std::mutex m_mutex;
    ProcessMemoryReader::WindowClasses m_classes;
};

} // namespace

AppScanReaders AppScanReaders::forDesktop(std::shared_ptr<X11Session> session,
                                          std::shared_ptr<DesktopEntryIndex> desktop) {
    if (!desktop) {
        desktop = std::make_shared<DesktopEntryIndex>();
    }
    RunningApps apps(FileSystemRoot(), desktop);
    const X11Windows windows({session, apps, std::chrono::milliseconds(1000)});
    auto latest = std::make_shared<LatestWindowClasses>();

    ProcessMemoryReader::Sources sources;
    sources.desktop = desktop;
    sources.windowClasses = [windows, latest] {
        auto classes = windows.windowClasses().value_or(ProcessMemoryReader::WindowClasses());
        latest->set(classes);
        return classes;
    };

    RunningApps knowingWindows = apps;
    knowingWindows.windowClassOf = [latest](pid_t pid) { return latest->of(pid); };

    AppScanReaders readers{
        ProcessMemoryReader(std::move(sources)),
        WindowCounter([windows]() -> std::optional<WindowCounter::Counts> {
            auto counts = windows.normalWindowCounts();
            return counts ? std::optional(std::move(*counts)) : std::nullopt;
        }),
        [knowingWindows](pid_t pid) { return defaultCanQuit(pid, knowingWindows); },
        [desktop] { return tolvenmark::browserAppPaths(*desktop); },
        [apps](pid_t pid, const std::set<std::string>& browsers) { return tolvenmark::isBrowser(pid, browsers, apps); },
        FrontmostAppWatcher::Sources{session ? session->display() : std::nullopt, apps,
                                     std::chrono::milliseconds(1000)},
    };
    return readers;
}

AppScanReaders AppScanReaders::forThisDesktop() {
    return forDesktop(X11Session::forThisDesktop());
}

} // namespace tolvenmark
