/*
 * Builds the XDG base-directory search path for data or config files from the environment, falling
 * back to the standard defaults. The user folder is taken from its variable when that is absolute,
 * else derived from $HOME. The system folders are split from the colon list, keeping absolute
 * entries only and dropping repeats. all() joins both, home first.
 */
#include "platform/desktop/XdgFolders.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace tolvenmark {

std::vector<std::string> XdgFolders::all() const {
    std::vector<std::string> folders;
    if (!home.empty()) {
        folders.push_back(home);
    }
    for (const std::string& dir : dirs) {
        // A system folder equal to home is skipped, so home is not searched twice.
        if (std::ranges::find(folders, dir) == folders.end()) {
            folders.push_back(dir);
        }
    }
    return folders;
}

XdgFolders xdgFolders(XdgKind kind) {
    const bool data = kind == XdgKind::data;
    const char* homeVariable = data ? "XDG_DATA_HOME" : "XDG_CONFIG_HOME";
    const char* homeFallback = data ? "/.local/share" : "/.config";
    const char* dirsVariable = data ? "XDG_DATA_DIRS" : "XDG_CONFIG_DIRS";
    const char* dirsFallback = data ? "/usr/local/share:/usr/share" : "/etc/xdg";

    XdgFolders folders;
    // Relative paths in these variables are invalid and must be ignored.
    const char* homeValue = std::getenv(homeVariable);
    const char* userHome = std::getenv("HOME");
    // For example, with XDG_CONFIG_HOME unset and HOME=/home/a, config home becomes
    // /home/a/.config. If neither is absolute, home stays empty.
    if (homeValue && *homeValue == '/') {
        folders.home = homeValue;
    } else if (userHome && *userHome == '/') {
        folders.home = std::string(userHome) + homeFallback;
    }
    const char* dirsValue = std::getenv(dirsVariable);
    // The defaults apply only when the variable is unset or empty; a list holding only relative
    // paths leaves dirs empty.
    std::string_view list = dirsValue && *dirsValue ? dirsValue : dirsFallback;
    while (!list.empty()) {
        const auto colon = list.find(':');
        const auto dir = list.substr(0, colon);
        // For example, "/a::b:/a" gives just "/a": the empty segment, the relative one and the
        // repeat are all dropped.
        if (!dir.empty() && dir.front() == '/' && std::ranges::find(folders.dirs, dir) == folders.dirs.end()) {
            folders.dirs.emplace_back(dir);
        }
        // The last segment has no colon after it and consumes the rest of the list.
        list.remove_prefix(colon == std::string_view::npos ? list.size() : colon + 1);
    }
    return folders;
}

} // namespace tolvenmark
