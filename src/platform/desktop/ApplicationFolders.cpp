/*
 * Lists the folders that hold application desktop entries and maps an entry's path to its desktop
 * file ID. applicationFolders appends "/applications" to each data folder in the order given, then
 * adds the per-user and system Flatpak export folders, and skips any folder already listed.
 * applicationIDOfFile combines desktopFileID with a check that the path is a small regular file
 * whose parsed entry is not Hidden.
 */
#include "platform/desktop/ApplicationFolders.h"

#include "platform/FileSystemRoot.h"
#include "platform/desktop/DesktopEntry.h"
#include "platform/desktop/XdgFolders.h"

#include <algorithm>
#include <sys/stat.h>

namespace tolvenmark {

std::vector<std::string> applicationFolders() {
    const XdgFolders data = xdgFolders(XdgKind::data);
    return applicationFolders(data.all(), data.home);
}

std::vector<std::string> applicationFolders(const std::vector<std::string>& dataDirs, const std::string& dataHome) {
    std::vector<std::string> folders;
    // Keeping only the first occurrence preserves the order of importance: a data path that names
    // /usr/share twice lists its applications folder once, in its first place.
    const auto add = [&folders](const std::string& dataDir) {
        std::string folder = dataDir + "/applications";
        if (std::ranges::find(folders, folder) == folders.end()) {
            folders.push_back(std::move(folder));
        }
    };
    for (const auto& dir : dataDirs) {
        add(dir);
    }
    // Flatpak adds its exports to the data path through a login script, which not every session runs.
    if (!dataHome.empty()) {
        add(dataHome + "/flatpak/exports/share");
    }
    add("/var/lib/flatpak/exports/share");
    return folders;
}

std::optional<std::string> desktopFileID(std::string_view path) {
    constexpr std::string_view folder = "/applications/";
    constexpr std::string_view suffix = ".desktop";
    const auto at = path.rfind(folder);
    if (at == std::string_view::npos || !path.ends_with(suffix)) {
        return std::nullopt;
    }
    // For "/x/applications/a/b.desktop", `at` points at "/applications/", and the text between it
    // and the suffix is "a/b"; the replace below turns that into "a-b".
    std::string id(path.substr(at + folder.size(), path.size() - at - folder.size() - suffix.size()));
    // Rejects "/applications/.desktop" (empty), "a//b", and "a/.desktop", whose ID "a/" ends with
    // a slash.
    if (id.empty() || id.starts_with('/') || id.find("//") != std::string::npos || id.ends_with('/')) {
        return std::nullopt;
    }
    std::ranges::replace(id, '/', '-');
    return id;
}

std::optional<std::string> applicationIDOfFile(const std::string& path) {
    auto id = desktopFileID(path);
    if (!id) {
        return std::nullopt;
    }
    // Only a regular file of an entry's size: a FIFO or device named like an entry would block the read.
    constexpr off_t largestEntry = 1 << 20;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > largestEntry) {
        return std::nullopt;
    }
    const auto text = readSmallFile(path);
    if (!text) {
        return std::nullopt;
    }
    // No locale is passed because only validity and Hidden matter here; an entry that is not an
    // application or has no Name is rejected as well.
    const auto entry = parseDesktopEntry(*text, {});
    if (!entry || entry->hidden) {
        return std::nullopt;
    }
    return id;
}

} // namespace tolvenmark
