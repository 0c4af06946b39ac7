#pragma once

#include <optional>
#include <string_view>

namespace tolvenmark {

// Processes that make up the desktop session itself, told by command name (the kernel's comm, at most 15
// bytes). They are never an app's owner, and never offered for quitting.
//
// The session's managers: systemd (the user manager), its PAM helper, the message bus, login and
// display-manager session helpers, session managers.
bool isSessionManager(std::string_view comm);
// Desktop shells, panels and docks.
bool isDesktopShell(std::string_view comm);
// Window managers and compositors, X servers included.
bool isCompositorOrDisplayServer(std::string_view comm);

// Any of the above.
bool isSessionInfrastructure(std::string_view comm);

// The launchers and helpers an app sandbox runs in the app's own unit (Flatpak's bwrap, flatpak,
// flatpak-session-helper and xdg-dbus-proxy; snap's snap-confine and snapctl): they are not the app.
bool isSandboxLauncher(std::string_view comm);

// How well a process stands for the window server: the X server first, then a Wayland compositor (whose
// memory holds the windows' surfaces), then Xwayland. None for other processes. Lower is better.
std::optional<int> windowServerRank(std::string_view comm);

} // namespace tolvenmark
