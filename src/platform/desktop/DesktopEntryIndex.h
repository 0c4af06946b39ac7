#pragma once

#include "platform/FileSystemRoot.h"
#include "platform/desktop/DesktopEntry.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace tolvenmark {

// Every installed application's desktop entry at one moment, with the lookups that tell which app a
// process is. Immutable: share it between threads freely.
class DesktopEntries {
public:
    DesktopEntries() = default;
    // `entries` in precedence order; hidden entries are dropped here.
    DesktopEntries(std::vector<DesktopEntry> entries, std::uint64_t generation);

    const DesktopEntry* byID(std::string_view id) const;
    // WM_CLASS (class or instance) against StartupWMClass, else against the ID (or its last dotted part)
    // ignoring case.
    const DesktopEntry* byWindowClass(std::string_view windowClass) const;
    // An executable's path against Exec and TryExec: the same absolute path, else the same file name.
    // Entries that run in a terminal are left out: their processes belong to the terminal.
    const DesktopEntry* byExecutable(std::string_view path) const;
    // Whether `entry` is the one either lookup above would find by its own keys for this window class or
    // executable (whatever other entries say).
    static bool claims(const DesktopEntry& entry, std::optional<std::string_view> windowClass,
                       std::optional<std::string_view> executable);

    const std::vector<DesktopEntry>& all() const { return m_entries; }
    // Changes whenever the index is rebuilt, so cached answers can tell they are stale.
    std::uint64_t generation() const { return m_generation; }

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    using Map = std::unordered_map<std::string, std::size_t, Hash, std::equal_to<>>;

    const DesktopEntry* find(const Map& map, std::string_view key) const;

    std::vector<DesktopEntry> m_entries;
    Map m_byID;
    Map m_byWindowClass;
    Map m_byLowerID;
    Map m_byExecPath;
    Map m_byExecName;
    std::uint64_t m_generation = 0;
};

// The desktop entries of the XDG data folders' applications/ folders, read once and read again when one
// of those folders changed (a cheap check of their modification times on each ask, from any thread).
class DesktopEntryIndex {
public:
    // This user's folders ($XDG_DATA_HOME, $XDG_DATA_DIRS) and messages locale, on the real file system.
    DesktopEntryIndex();
    // `dataDirs` as on the system, most important first; `root` moves them into a fixture.
    DesktopEntryIndex(FileSystemRoot root, std::vector<std::string> dataDirs, std::string locale);

    std::shared_ptr<const DesktopEntries> entries() const;

    static std::vector<std::string> xdgDataDirs();

private:
    struct FolderStamp {
        std::string path; // under the root
        bool exists = false;
        std::int64_t seconds = 0;
        std::int64_t nanoseconds = 0;
        // Changed so recently that a further change within the file system's time granularity would
        // leave the same time: look again next time.
        bool recent = false;
        bool operator==(const FolderStamp&) const = default;
    };
    static FolderStamp stamp(std::string path);
    bool changed() const;
    void rebuild() const;
    void readFolder(const std::string& folder, const std::string& idPrefix, int depth,
                    std::vector<DesktopEntry>& entries, std::unordered_set<std::string>& seen) const;

    FileSystemRoot m_root;
    std::vector<std::string> m_dataDirs;
    std::string m_locale;

    mutable std::mutex m_mutex;
    mutable std::shared_ptr<const DesktopEntries> m_entries;
    mutable std::vector<FolderStamp> m_stamps;
    mutable std::uint64_t m_generation = 0;
};

} // namespace tolvenmark
