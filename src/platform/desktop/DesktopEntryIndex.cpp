/*
 * Builds and caches a lookup index of installed applications' desktop entries. DesktopEntryIndex
 * scans applications/ in each data folder and its subfolders, and keeps a stamp with the parsed
 * items of every folder. entries() then re-reads only folders whose stamp moved, and hands out an
 * immutable DesktopEntries snapshot through shared_ptr. DesktopEntries maps ID, lowercased ID and
 * its last dotted part, window class, and executable path and name to positions in its vector.
 * claims applies the same matching rules to one entry without the maps.
 */
#include "platform/desktop/DesktopEntryIndex.h"

#include "platform/desktop/XdgFolders.h"
#include "support/Log.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <sys/stat.h>

namespace tolvenmark {

namespace {

std::string lowered(std::string_view text) {
    std::string out(text);
    // The character goes through unsigned char because std::tolower is undefined for negative
    // values other than EOF.
    std::ranges::transform(out, out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::string_view fileName(std::string_view path) {
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Files above 1 MiB are not read as entries.
constexpr std::size_t largestEntry = 1 << 20;

// Programs that run something else: a process of theirs says nothing about which app it is.
bool isLauncherOrInterpreter(std::string_view program) {
    // Callers pass a base name, so "/bin/sh" is tested as "sh".
    constexpr std::string_view names[] = {"sh",       "bash",       "dash",        "zsh",       "env",   "perl",
                                          "ruby",     "node",       "java",        "gjs",       "mono",  "wine",
                                          "flatpak",  "snap",       "sudo",        "pkexec",    "bwrap", "gio",
                                          "xdg-open", "gtk-launch", "gtk4-launch", "kioclient5"};
    for (const auto name : names) {
        if (program == name) {
            return true;
        }
    }
    // The prefix covers versioned names such as "python3" and "python3.12".
    return program.starts_with("python");
}
// collect starts at depth 0 for applications/ and recurses while depth < 4, so four levels of
// subfolders are read.
constexpr int deepestFolder = 4;
// Folder times are kept in coarse ticks, and network file systems' clocks drift: a folder changed this
// recently may change again without its time moving.
constexpr std::int64_t recentSeconds = 2;

} // namespace

DesktopEntries::DesktopEntries(std::vector<DesktopEntry> entries, std::uint64_t generation) : m_generation(generation) {
    // Hidden entries are dropped here as well, so a vector from any source indexes the same way
    // rebuild's does.
    std::erase_if(entries, [](const DesktopEntry& entry) { return entry.hidden; });
    m_entries = std::move(entries);
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        const auto& entry = m_entries[i];
        // emplace keeps the first, so the more important folder wins.
        m_byID.emplace(entry.id, i);
        // "org.gnome.Terminal" is indexed as "org.gnome.terminal" and as "terminal", so the window
        // class "Terminal" finds it through byWindowClass.
        m_byLowerID.emplace(lowered(entry.id), i);
        if (const auto dot = entry.id.rfind('.'); dot != std::string::npos) {
            m_byLowerID.emplace(lowered(std::string_view(entry.id).substr(dot + 1)), i);
        }
        if (!entry.startupWMClass.empty()) {
            m_byWindowClass.emplace(entry.startupWMClass, i);
        }
        // A terminal entry's program runs inside a terminal, so it is kept out of the executable
        // maps and a process cannot point to it.
        if (entry.terminal) {
            continue;
        }
        for (const auto* program : {&entry.execProgram, &entry.tryExec}) {
            if (program->empty() || isLauncherOrInterpreter(fileName(*program))) {
                continue;
            }
            // Only absolute paths go into the path map; every usable program is also indexed by
            // its base name.
            if (program->front() == '/') {
                m_byExecPath.emplace(*program, i);
            }
            m_byExecName.emplace(std::string(fileName(*program)), i);
        }
    }
}

const DesktopEntry* DesktopEntries::find(const Map& map, std::string_view key) const {
    const auto found = map.find(key);
    // The pointer lives as long as this snapshot; callers should keep the shared_ptr from
    // entries() while they use it.
    return found == map.end() ? nullptr : &m_entries[found->second];
}

const DesktopEntry* DesktopEntries::byID(std::string_view id) const {
    return find(m_byID, id);
}

const DesktopEntry* DesktopEntries::byWindowClass(std::string_view windowClass) const {
    // An empty class returns at once instead of matching an entry without StartupWMClass.
    if (windowClass.empty()) {
        return nullptr;
    }
    if (const auto* entry = find(m_byWindowClass, windowClass)) {
        return entry;
    }
    // The fallback lowercases the class, so "Org.Gnome.Terminal" and "terminal" both find
    // "org.gnome.Terminal".
    return find(m_byLowerID, lowered(windowClass));
}

const DesktopEntry* DesktopEntries::byExecutable(std::string_view path) const {
    if (path.empty()) {
        return nullptr;
    }
    if (const auto* entry = find(m_byExecPath, path)) {
        return entry;
    }
    // Falls back on the base name, so "/opt/x/bin/gedit" matches an entry whose Exec is just
    // "gedit".
    return find(m_byExecName, fileName(path));
}

bool DesktopEntries::claims(const DesktopEntry& entry, std::optional<std::string_view> windowClass,
                            std::optional<std::string_view> executable) {
    // The window-class test compares StartupWMClass exactly and the ID and its last dotted part
    // without case, as byWindowClass does.
    if (windowClass && !windowClass->empty()) {
        const std::string lowerClass = lowered(*windowClass);
        const auto dot = entry.id.rfind('.');
        if (*windowClass == entry.startupWMClass || lowerClass == lowered(entry.id) ||
            (dot != std::string::npos && lowerClass == lowered(std::string_view(entry.id).substr(dot + 1)))) {
            return true;
        }
    }
    if (!executable || executable->empty() || entry.terminal) {
        return false;
    }
    return std::ranges::any_of(std::array{&entry.execProgram, &entry.tryExec}, [&](const std::string* program) {
        return !program->empty() && !isLauncherOrInterpreter(fileName(*program)) &&
               (*program == *executable || fileName(*program) == fileName(*executable));
    });
}

// The default index reads the real file system, the XDG data folders and the environment's
// messages locale.
DesktopEntryIndex::DesktopEntryIndex() : DesktopEntryIndex(FileSystemRoot(), xdgDataDirs(), messagesLocale()) {}

DesktopEntryIndex::DesktopEntryIndex(FileSystemRoot root, std::vector<std::string> dataDirs, std::string locale)
    : m_root(std::move(root)), m_dataDirs(std::move(dataDirs)), m_locale(std::move(locale)) {}

std::vector<std::string> DesktopEntryIndex::xdgDataDirs() {
    return xdgFolders(XdgKind::data).all();
}

std::shared_ptr<const DesktopEntries> DesktopEntryIndex::entries() const {
    // The lock guards m_entries, m_folders and m_generation, which rebuild changes; the returned
    // copy keeps its snapshot alive across later rebuilds.
    std::lock_guard lock(m_mutex);
    // Every call stats each known folder, so a change on disk shows up on the next call.
    if (!m_entries || changed()) {
        rebuild();
    }
    return m_entries;
}

DesktopEntryIndex::FolderStamp DesktopEntryIndex::stamp(const std::string& path) {
    FolderStamp stamp;
    struct stat info {};
    // A missing path or a non-folder gives exists false, so a folder created later compares as
    // changed.
    if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        stamp.exists = true;
        stamp.seconds = info.st_mtim.tv_sec;
        stamp.nanoseconds = info.st_mtim.tv_nsec;
        // With now at 1000 s, a folder time of 999 s is recent, so changed() reports it and
        // collect re-reads it on every call until its time is more than 2 s old.
        timespec now{};
        ::clock_gettime(CLOCK_REALTIME, &now);
        // A time in the future (a clock set back, a file system with another clock) is only compared for
        // change: any change made now moves it.
        stamp.recent =
            info.st_mtim.tv_sec >= now.tv_sec - recentSeconds && info.st_mtim.tv_sec <= now.tv_sec + recentSeconds;
    }
    return stamp;
}

bool DesktopEntryIndex::changed() const {
    return std::ranges::any_of(m_folders, [](const auto& folder) {
        const FolderStamp& old = folder.second.stamp;
        // A recent stamp counts as changed even when equal, so such folders are re-read each time.
        return old.recent || stamp(folder.first) != old;
    });
}

// On the first call m_folders is empty, so every folder is read from disk.
void DesktopEntryIndex::rebuild() const {
    std::vector<DesktopEntry> entries;
    std::unordered_set<std::string> seen;
    Folders visited;
    for (const auto& dir : m_dataDirs) {
        // The order of m_dataDirs sets precedence, because collect's `seen` set keeps the first
        // file of each ID.
        collect(m_root.path(dir + "/applications"), {}, 0, entries, seen, visited);
    }
    // Folders no longer reached (a subfolder removed) are forgotten with the old map.
    m_folders = std::move(visited);
    std::erase_if(entries, [](const DesktopEntry& entry) { return entry.hidden; });
    // Entries are compared field by field, so a re-read that found the same content keeps the
    // snapshot and its generation.
    if (m_entries && entries == m_entries->all()) {
        return; // the same entries: keep the snapshot, so that answers cached from it stay current
    }
    // The generation moves only when the content differs, and each new snapshot carries the new
    // number.
    m_entries = std::make_shared<const DesktopEntries>(std::move(entries), ++m_generation);
    qCDebug(logHealth) << "Read" << m_entries->all().size() << "desktop entries";
}

void DesktopEntryIndex::collect(const std::string& folder, const std::string& idPrefix, int depth,
                                std::vector<DesktopEntry>& entries, std::unordered_set<std::string>& seen,
                                Folders& visited) const {
    if (visited.contains(folder)) {
        return; // one folder named twice in the data path: its entries are there already
    }
    FolderStamp now = stamp(folder);
    const auto known = m_folders.find(folder);
    // A cached folder is reused only when its stamp is equal and not recent; it is moved out
    // because m_folders is replaced after the scan.
    Folder read = known != m_folders.end() && !known->second.stamp.recent && known->second.stamp == now
                      ? std::move(known->second)
                      : readFolder(folder, idPrefix, now);
    const Folder& current = visited.emplace(folder, std::move(read)).first->second;
    for (const auto& item : current.items) {
        if (item.isFolder) {
            if (depth < deepestFolder) {
                // Desktop file IDs of entries in subfolders join the folder names with "-".
                collect(folder + "/" + item.name, idPrefix + item.name + "-", depth + 1, entries, seen, visited);
            }
            continue;
        }
        // 8 is the length of ".desktop": "kate.desktop" under the prefix "kde4-" gives
        // "kde4-kate". Every file item comes from readFolder's ".desktop" filter.
        const std::string id = idPrefix + item.name.substr(0, item.name.size() - 8);
        // An unreadable file does not claim its ID, so a less important folder's copy can still
        // supply it.
        if (!item.readable || seen.contains(id)) {
            continue; // unreadable, or a more important folder has this ID
        }
        // The most important file of an ID decides, even when it is no usable application.
        seen.insert(id);
        // A file that failed to parse claims its ID but adds nothing; a Hidden entry is added and
        // removed in rebuild, so it still blocks other files with its ID.
        if (item.entry) {
            entries.push_back(*item.entry);
        }
    }
}

DesktopEntryIndex::Folder DesktopEntryIndex::readFolder(const std::string& folder, const std::string& idPrefix,
                                                        FolderStamp stamp) const {
    // A missing folder is still recorded with its stamp, so its later creation is noticed by
    // changed().
    Folder read{stamp, {}};
    if (!stamp.exists) {
        return read;
    }
    // The unique_ptr closes the directory on every return path.
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir) {
        return read;
    }
    std::vector<std::string> names;
    while (const dirent* item = ::readdir(dir.get())) {
        const std::string_view name = item->d_name;
        // Names starting with a dot are skipped, including "." and "..".
        if (!name.starts_with('.')) {
            names.emplace_back(name);
        }
    }
    // Directory order is arbitrary; sorting keeps the pick among duplicates stable.
    std::ranges::sort(names);
    for (auto& name : names) {
        const std::string path = folder + "/" + name;
        struct stat info {};
        // stat follows symbolic links, so a link counts as the file or folder it points to.
        if (::stat(path.c_str(), &info) != 0) {
            continue;
        }
        if (S_ISDIR(info.st_mode)) {
            read.items.push_back({std::move(name), true, false, std::nullopt});
            continue;
        }
        // Only regular files: a FIFO named like an entry would block the read.
        if (!S_ISREG(info.st_mode) || !name.ends_with(".desktop") || info.st_size > off_t(largestEntry)) {
            continue;
        }
        // The fields are name, isFolder, readable and entry; the file counts as unreadable until
        // readSmallFile succeeds.
        Folder::Item file{std::move(name), false, false, std::nullopt};
        if (const auto text = readSmallFile(path)) {
            file.readable = true;
            // A parse failure leaves `entry` empty while `readable` stays true, so the ID is still
            // taken.
            if (auto entry = parseDesktopEntry(*text, m_locale)) {
                entry->id = idPrefix + file.name.substr(0, file.name.size() - 8);
                // Under a root that is not the real one, the root's prefix is removed so that
                // `file` is the path as the system sees it.
                entry->file = m_root.isReal() ? path : path.substr(m_root.root().size());
                file.entry = std::move(*entry);
            }
        }
        read.items.push_back(std::move(file));
    }
    return read;
}

} // namespace tolvenmark
