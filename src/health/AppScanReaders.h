#pragma once

#include "health/ProcessMemoryReader.h"
#include "health/WindowCounter.h"
#include "platform/x11/FrontmostAppWatcher.h"

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <sys/types.h>

namespace tolvenmark {

class DesktopEntryIndex;
class X11Session;

// The real desktop's readers for the per-app scan. They share one desktop-entry index and one X11
// connection, and tell apps apart by the same rules: a process's window class, read at each scan, names
// its app for the grouping, the window counts, the quit test and the app in front alike. A scan whose
// window listing fails (a window server too slow for the scan's deadline) takes the classes of the last
// listing that worked, and has no counts.
struct AppScanReaders {
    ProcessMemoryReader processReader;
    WindowCounter windowCounter;
    std::function<bool(pid_t)> canQuit;
    std::function<std::set<std::string>()> browserAppPaths;
    std::function<bool(pid_t, const std::set<std::string>&)> isBrowser;
    FrontmostAppWatcher::Sources frontmost;

    // This user's desktop entries; the windows of `session`; the processes under `root`.
    static AppScanReaders forDesktop(std::shared_ptr<X11Session> session,
                                     std::shared_ptr<DesktopEntryIndex> desktop = nullptr, FileSystemRoot root = {});
    static AppScanReaders forThisDesktop();
};

} // namespace tolvenmark
