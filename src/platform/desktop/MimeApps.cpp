#include "platform/desktop/MimeApps.h"

#include "platform/FileSystemRoot.h"
#include "platform/desktop/DesktopEntryIndex.h"
#include "platform/desktop/ProgramSearch.h"

#include <algorithm>
#include <cstdlib>
#include <ranges>

namespace tolvenmark {

namespace {

constexpr std::string_view defaultsGroup = "Default Applications";
constexpr std::string_view addedGroup = "Added Associations";
constexpr std::string_view removedGroup = "Removed Associations";
constexpr std::string_view cacheGroup = "MIME Cache";

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// "a.desktop;b.desktop;" as desktop file IDs without the suffix; a value that names no desktop file is left out.
std::vector<std::string> desktopIDs(std::string_view value) {
    constexpr std::string_view suffix = ".desktop";
    std::vector<std::string> ids;
    for (const auto part : std::views::split(value, ';')) {
        const std::string_view item = trimmed(std::string_view(part.begin(), part.end()));
        if (item.size() > suffix.size() && item.ends_with(suffix)) {
            ids.emplace_back(item.substr(0, item.size() - suffix.size()));
        }
    }
    return ids;
}

// What one key file says of one type, by group.
struct TypeLists {
    std::vector<std::string> defaults;
    std::vector<std::string> added;
    std::vector<std::string> removed;
    std::vector<std::string> cached;
};

// A missing or unreadable file says nothing. A key repeated within a group: the last one counts.
TypeLists readTypeLists(const std::string& path, std::string_view type) {
    TypeLists lists;
    const auto text = readSmallFile(path);
    if (!text) {
        return lists;
    }
    std::vector<std::string>* group = nullptr;
    for (const auto part : std::views::split(std::string_view(*text), '\n')) {
        const std::string_view line = trimmed(std::string_view(part.begin(), part.end()));
        if (line.empty() || line.front() == '#') {
            continue;
        }
        if (line.front() == '[' && line.back() == ']') {
            const std::string_view name = line.substr(1, line.size() - 2);
            group = name == defaultsGroup  ? &lists.defaults
                    : name == addedGroup   ? &lists.added
                    : name == removedGroup ? &lists.removed
                    : name == cacheGroup   ? &lists.cached
                                           : nullptr;
            continue;
        }
        const auto equals = line.find('=');
        if (group && equals != std::string_view::npos && trimmed(line.substr(0, equals)) == type) {
            *group = desktopIDs(line.substr(equals + 1));
        }
    }
    return lists;
}

// One step of the lookup, most important first: a config folder, or a data folder's applications/.
struct Level {
    std::vector<TypeLists> desktopLists; // only their defaults count
    TypeLists list;
    TypeLists cache;
    std::string applications; // with a trailing "/"; empty for a config folder
};

std::vector<Level> readLevels(std::string_view type, const MimeAppsFolders& folders) {
    std::vector<Level> levels;
    const auto add = [&](const std::string& folder, bool isData) {
        Level level;
        const std::string base = isData ? folder + "/applications/" : folder + "/";
        for (const std::string& desktop : folders.desktops) {
            level.desktopLists.push_back(readTypeLists(base + desktop + "-mimeapps.list", type));
        }
        level.list = readTypeLists(base + "mimeapps.list", type);
        if (isData) {
            level.cache = readTypeLists(base + "mimeinfo.cache", type);
            level.applications = base;
        }
        levels.push_back(std::move(level));
    };
    for (const std::string& folder : folders.config.all()) {
        add(folder, false);
    }
    for (const std::string& folder : folders.data.all()) {
        add(folder, true);
    }
    return levels;
}

// The level whose applications/ folder holds the entry; past every level when none does.
std::size_t levelOf(const DesktopEntry& entry, const std::vector<Level>& levels) {
    for (std::size_t i = 0; i < levels.size(); ++i) {
        if (!levels[i].applications.empty() && entry.file.starts_with(levels[i].applications)) {
            return i;
        }
    }
    return levels.size();
}

} // namespace

MimeAppsFolders MimeAppsFolders::fromEnvironment() {
    MimeAppsFolders folders;
    folders.config = xdgFolders(XdgKind::config);
    folders.data = xdgFolders(XdgKind::data);
    const char* current = std::getenv("XDG_CURRENT_DESKTOP");
    for (const auto part : std::views::split(std::string_view(current ? current : ""), ':')) {
        std::string name(part.begin(), part.end());
        std::ranges::transform(name, name.begin(), [](unsigned char c) {
            return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : static_cast<char>(c);
        });
        if (!name.empty()) {
            folders.desktops.push_back(std::move(name));
        }
    }
    return folders;
}

std::optional<std::string> defaultApplicationFor(std::string_view mimeType, const MimeAppsFolders& folders,
                                                 const DesktopEntries& installed, std::string_view programPath) {
    const std::vector<Level> levels = readLevels(mimeType, folders);
    // An entry whose program is gone opens nothing: xdg-open would still report success.
    const auto startable = [&](const std::string& id) -> const DesktopEntry* {
        const DesktopEntry* entry = installed.byID(id);
        return entry && startsProgram(*entry, programPath) ? entry : nullptr;
    };

    // A default needs only to be installed, as the desktop's launchers take it.
    for (const Level& level : levels) {
        for (const TypeLists& desktopList : level.desktopLists) {
            for (const std::string& id : desktopList.defaults) {
                if (startable(id)) {
                    return id;
                }
            }
        }
        for (const std::string& id : level.list.defaults) {
            if (startable(id)) {
                return id;
            }
        }
    }

    // The associations, most preferred first; a removal counts from its own level on.
    std::vector<std::pair<std::string, std::size_t>> removals;
    const auto associated = [&](const std::string& id, std::size_t from) {
        const DesktopEntry* entry = startable(id);
        if (!entry) {
            return false;
        }
        const std::size_t at = levelOf(*entry, levels);
        return at >= from && std::ranges::none_of(removals, [&](const auto& removal) {
                   return removal.first == id && removal.second <= at;
               });
    };
    for (std::size_t i = 0; i < levels.size(); ++i) {
        for (const std::string& id : levels[i].list.added) {
            if (associated(id, i)) {
                return id;
            }
        }
        for (const std::string& id : levels[i].list.removed) {
            removals.emplace_back(id, i);
        }
    }
    // A cache speaks of its own folder's entries: one that a user's entry of the same ID replaced no longer
    // counts, whatever types the user's lists.
    for (std::size_t i = 0; i < levels.size(); ++i) {
        for (const std::string& id : levels[i].cache.cached) {
            if (associated(id, i)) {
                return id;
            }
        }
    }
    for (const DesktopEntry& entry : installed.all()) {
        if (entry.opens(mimeType) && associated(entry.id, 0)) {
            return entry.id;
        }
    }
    return std::nullopt;
}

} // namespace tolvenmark
