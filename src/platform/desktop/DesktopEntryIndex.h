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

// The desktop entries of the XDG data folders' applications/ folders, read once and then, on each ask, a
// cheap check of the folders' modification times (from any thread): only a folder that changed is read
// again, the others keep what was read from them. One index serves the whole application.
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
        bool exists = false;
        std::int64_t seconds = 0;
        std::int64_t nanoseconds = 0;
        // Changed so recently that a further change within the file system's time granularity would
        // leave the same time: look again next time.
        bool recent = false;
        bool operator==(const FolderStamp&) const = default;
    };
    // What one folder held when it was read: its files' outcomes and its subfolders, in name order.
    struct Folder {
        struct Item {
            std::string name;
            bool isFolder = false;
            bool readable = false; // a file that could be read claims its ID, even when it is no usable entry
            std::optional<DesktopEntry> entry;
        };
        FolderStamp stamp;
        std::vector<Item> items;
    };
    using Folders = std::unordered_map<std::string, Folder>; // by path under the root

    static FolderStamp stamp(const std::string& path);
    bool changed() const;
    void rebuild() const;
    // Adds the entries of `folder` and its subfolders to `entries`, reading only folders that changed.
    void collect(const std::string& folder, const std::string& idPrefix, int depth, std::vector<DesktopEntry>& entries,
                 std::unordered_set<std::string>& seen, Folders& visited) const;
    Folder readFolder(const std::string& folder, const std::string& idPrefix, FolderStamp stamp) const;

    FileSystemRoot m_root;
    std::vector<std::string> m_dataDirs;
    std::string m_locale;

    mutable std::mutex m_mutex;
    mutable std::shared_ptr<const DesktopEntries> m_entries;
    mutable Folders m_folders;
    mutable std::uint64_t m_generation = 0;
};

} // namespace tolvenmark
