#include "platform/proc/AppPathPolicy.h"

#include <algorithm>
#include <array>

namespace tolvenmark {

namespace {

// `path` up to and including the component that follows `prefix`, with a trailing "/", when the
// executable lies below that component (a file directly in the prefix has no folder of its own).
std::optional<std::string> folderAfter(std::string_view path, std::string_view prefix) {
    if (!path.starts_with(prefix)) {
        return std::nullopt;
    }
    const auto slash = path.find('/', prefix.size());
    if (slash == std::string_view::npos || slash == prefix.size()) {
        return std::nullopt;
    }
    return std::string(path.substr(0, slash + 1));
}

bool isMultiarchTriplet(std::string_view component) {
    return component.find("-linux-") != std::string_view::npos;
}

// The folder name that starts at `start` in a folder path ending in "/".
std::string_view componentOf(std::string_view folder, std::size_t start) {
    return folder.substr(start, folder.size() - 1 - start);
}

} // namespace

bool AppPathPolicy::isInsideBundleOf(std::string_view ownerPath, std::string_view path) const {
    if (ownerPath.empty() || path.empty()) {
        return false;
    }
    if (path == ownerPath) {
        return true;
    }
    const auto folder = installFolder ? installFolder(ownerPath) : std::nullopt;
    return folder && path.starts_with(*folder);
}

AppPathPolicy AppPathPolicy::linuxDefault() {
    return AppPathPolicy{linuxInstallFolder, isLinuxSystemPath};
}

std::optional<std::string> linuxInstallFolder(std::string_view executable) {
    if (executable.empty() || executable.front() != '/') {
        return std::nullopt;
    }
    // An application bundle anywhere: the outermost one, as a helper bundle nested inside is part of it.
    if (const auto bundle = executable.find(".app/"); bundle != std::string_view::npos) {
        return std::string(executable.substr(0, bundle + 5));
    }
    // An AppImage runs from its own mount, /tmp/.mount_<name><random>/.
    if (const auto mount = executable.find("/.mount_"); mount != std::string_view::npos) {
        if (auto folder = folderAfter(executable, executable.substr(0, mount + 1))) {
            return folder;
        }
    }
    // A Flatpak app's files: /app/ as the sandbox sees them, or .../flatpak/app/<id>/ on the host.
    if (executable.starts_with("/app/")) {
        return std::string("/app/");
    }
    if (const auto flatpak = executable.find("/flatpak/app/"); flatpak != std::string_view::npos) {
        if (auto folder = folderAfter(executable, executable.substr(0, flatpak + 13))) {
            return folder;
        }
    }
    constexpr std::array prefixes{std::string_view("/snap/"),      std::string_view("/opt/"),
                                  std::string_view("/usr/lib64/"), std::string_view("/usr/local/lib/"),
                                  std::string_view("/usr/share/"), std::string_view("/usr/local/share/")};
    for (const auto prefix : prefixes) {
        if (auto folder = folderAfter(executable, prefix)) {
            return folder;
        }
    }
    if (auto folder = folderAfter(executable, "/usr/lib/")) {
        // Skip a multiarch folder (/usr/lib/x86_64-linux-gnu/<app>/).
        if (isMultiarchTriplet(componentOf(*folder, 9))) {
            folder = folderAfter(executable, *folder);
        }
        // The system's helper folders are shared by all of its services.
        const auto name = folder ? componentOf(*folder, folder->rfind('/', folder->size() - 2) + 1) : "";
        if (folder && name != "systemd" && name != "libexec") {
            return folder;
        }
    }
    return std::nullopt;
}

bool isLinuxSystemPath(std::string_view path) {
    constexpr std::array prefixes{std::string_view("/usr/libexec/"), std::string_view("/usr/lib/systemd/"),
                                  std::string_view("/usr/sbin/"), std::string_view("/lib/systemd/"),
                                  std::string_view("/sbin/")};
    // The sandboxes' own tools run in an app's unit; what they hold is the sandbox's, not started by the app.
    constexpr std::array sandboxTools{std::string_view("/usr/bin/bwrap"), std::string_view("/usr/bin/flatpak"),
                                      std::string_view("/usr/bin/xdg-dbus-proxy"),
                                      std::string_view("/usr/lib/snapd/snap-confine"),
                                      std::string_view("/usr/bin/snapctl")};
    return std::ranges::any_of(prefixes, [path](std::string_view prefix) { return path.starts_with(prefix); }) ||
           std::ranges::find(sandboxTools, path) != sandboxTools.end();
}

} // namespace tolvenmark
