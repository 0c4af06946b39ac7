/*
 * Builds the real desktop's scan readers around one desktop-entry index, one `RunningApps` and one
 * window lister. A shared cache of window classes links them. The window counter refreshes the
 * cache after each successful listing and falls back on it when a listing fails. The quit test
 * reads classes through a copy of `RunningApps` that looks them up in that cache. The cache's
 * mutex lets the scan's thread and the callers of the quit test share it.
 */
#include "health/AppScanReaders.h"

#include "health/AppMemoryRead.h"
#include "health/Browsers.h"
#include "health/CanQuit.h"
#include "platform/desktop/DesktopEntryIndex.h"
#include "platform/proc/RunningApps.h"
#include "platform/x11/X11Log.h"
#include "platform/x11/X11Session.h"
#include "platform/x11/X11Windows.h"

#include <mutex>
#include <unordered_map>

namespace tolvenmark {

namespace {

// The window classes the last listing found: for a scan whose own listing failed, and for single lookups
// between scans (the quit test) that cannot afford a listing each.
class LatestWindowClasses {
public:
    // Replaces the whole map under the lock, so readers see either the old listing or the new one.
    void set(const WindowCounter::Classes& classes) {
        const std::lock_guard guard(m_mutex);
        m_classes = classes;
    }
    // Returns a copy, so the caller holds no lock while using it.
    WindowCounter::Classes all() const {
        const std::lock_guard guard(m_mutex);
        return m_classes;
    }
    std::optional<std::string> of(pid_t pid) const {
        const std::lock_guard guard(m_mutex);
        const auto found = m_classes.find(pid);
        return found == m_classes.end() ? std::nullopt : std::optional(found->second);
    }

private:
    mutable std::mutex m_mutex;
    WindowCounter::Classes m_classes;
};

} // namespace

AppScanReaders AppScanReaders::forDesktop(std::shared_ptr<X11Session> session,
                                          std::shared_ptr<DesktopEntryIndex> desktop, FileSystemRoot root) {
    // Without an index, one fresh index is made and shared by every reader below.
    if (!desktop) {
        desktop = std::make_shared<DesktopEntryIndex>();
    }
    RunningApps apps(root, desktop);
    const X11Windows windows({session, apps, AppMemoryRead::backgroundWindowTimeout});
    auto latest = std::make_shared<LatestWindowClasses>();

    ProcessMemoryReader::Sources sources;
    sources.root = root;
    sources.desktop = desktop;

    // Only the quit test gets the cached window classes; the browser test and the front-app
    // watcher use `apps` as built.
    RunningApps knowingWindows = apps;
    knowingWindows.windowClassOf = [latest](pid_t pid) { return latest->of(pid); };

    AppScanReaders readers{
        ProcessMemoryReader(std::move(sources)),
        WindowCounter([windows, latest](std::chrono::milliseconds timeout) -> WindowCounter::Windows {
            auto listed = windows.byProcess(timeout);
            if (!listed) {
                qCDebug(logWindows, "Windows not listed: %s", listed.error().text().c_str());
                // A failed listing yields the last good classes and no counts, so the scan still
                // names apps but leaves window counts empty.
                return {latest->all(), std::nullopt};
            }
            // The cache is set before the classes are moved into the result.
            latest->set(listed->classes);
            return {std::move(listed->classes), std::move(listed->normalWindows)};
        }),
        [knowingWindows](pid_t pid) { return defaultCanQuit(pid, knowingWindows); },
        [desktop] { return tolvenmark::browserAppPaths(*desktop); },
        [apps](pid_t pid, const std::set<std::string>& browsers) { return tolvenmark::isBrowser(pid, browsers, apps); },
        FrontmostAppWatcher::Sources{session ? session->display() : std::nullopt, apps,
                                     AppMemoryRead::backgroundWindowTimeout},
    };
    return readers;
}

AppScanReaders AppScanReaders::forThisDesktop() {
    // Uses the default desktop-entry index and process root.
    return forDesktop(X11Session::forThisDesktop());
}

} // namespace tolvenmark
