#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tolvenmark {

// Which executables belong to an app itself and which belong to the system: what decides whether memory
// in a process an app started is the app's own doing.
struct AppPathPolicy {
    // The folder an app is installed in, its alone, with a trailing "/"; none for a shared folder.
    std::function<std::optional<std::string>(std::string_view executable)> installFolder;
    // Executables of the system's own services and helpers.
    std::function<bool(std::string_view path)> isSystemPath;

    // The same executable as the owner (an app's re-launched helper), or one in the owner's own folder.
    bool isInsideBundleOf(std::string_view ownerPath, std::string_view path) const;

    // The Linux meanings: an app's own folder is an application bundle (Foo.app/, as GNUstep installs
    // them), /opt/<app>/, /usr/lib/<app>/ (also lib64, a multiarch lib folder, /usr/local/lib,
    // /usr/share/<app>/), an AppImage's mount, a Flatpak app's files or a Snap; never /usr/, /usr/bin/ or
    // another folder that many programs share. System paths begin with /usr/libexec/, /usr/lib/systemd/,
    // /usr/sbin/ (or their unmerged /lib/systemd/, /sbin/); the app sandboxes' own tools (bwrap, flatpak,
    // xdg-dbus-proxy, snap-confine, snapctl) are system paths too.
    static AppPathPolicy linuxDefault();
};

std::optional<std::string> linuxInstallFolder(std::string_view executable);
bool isLinuxSystemPath(std::string_view path);

} // namespace tolvenmark
