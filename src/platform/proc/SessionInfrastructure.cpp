/*
 * Classifies a process by its kernel command name against fixed name lists, each entry matched on
 * its first 15 bytes. isSessionInfrastructure is the union of the manager, shell and compositor
 * lists, while windowServerRank orders the three server lists on its own.
 */
#include "platform/proc/SessionInfrastructure.h"

#include <algorithm>
#include <array>

namespace tolvenmark {

namespace {

using namespace std::string_view_literals;

// The kernel's comm holds at most 15 bytes plus a terminator, so a longer name can only ever match
// by its first 15.
constexpr std::size_t commLength = 15;

// Long names are given in full; the kernel keeps their first 15 bytes.
template <std::size_t N> bool isAmong(std::string_view comm, const std::array<std::string_view, N>& names) {
    // For example, "gnome-session-binary" matches the comm "gnome-session-b"; "cinnamon-session"
    // and "cinnamon-session-binary" both cut to "cinnamon-sessio", so either entry matches that
    // comm.
    return std::ranges::any_of(names, [comm](std::string_view name) { return comm == name.substr(0, commLength); });
}

constexpr std::array sessionManagers{
    "systemd"sv,
    "(sd-pam)"sv,
    "dbus-daemon"sv,
    "dbus-broker"sv,
    "dbus-broker-launch"sv,
    "gnome-session-binary"sv,
    "gnome-session-ctl"sv,
    "gnome-session"sv,
    "ksmserver"sv,
    "plasma_session"sv,
    "startplasma-x11"sv,
    "startplasma-wayland"sv,
    "xfce4-session"sv,
    "mate-session"sv,
    "cinnamon-session"sv,
    "cinnamon-session-binary"sv,
    "lxsession"sv,
    "lxqt-session"sv,
    "budgie-session"sv,
    "gdm-x-session"sv,
    "gdm-wayland-session"sv,
    "gdm-session-worker"sv,
    "sddm-helper"sv,
    "lightdm"sv,
    "xinit"sv,
    "startx"sv,
    "login"sv,
    "sshd"sv,
};

constexpr std::array desktopShells{
    "gnome-shell"sv,  "plasmashell"sv, "xfce4-panel"sv, "xfdesktop"sv, "mate-panel"sv, "cinnamon"sv,
    "budgie-panel"sv, "lxpanel"sv,     "lxqt-panel"sv,  "wf-panel"sv,  "waybar"sv,     "cosmic-panel"sv,
};

// Virtual servers too: a desktop under VNC, nested, or without a screen at all.
constexpr std::array xServers{"Xorg"sv, "X"sv, "Xvfb"sv, "Xvnc"sv, "Xtigervnc"sv, "Xephyr"sv, "Xnest"sv};

// gnome-shell is both a desktop shell and a compositor here, so windowServerRank gives it 1.
constexpr std::array waylandCompositors{
    "gnome-shell"sv, "kwin_wayland"sv, "mutter"sv, "sway"sv, "weston"sv,      "Hyprland"sv,
    "labwc"sv,       "wayfire"sv,      "river"sv,  "niri"sv, "cosmic-comp"sv, "cage"sv,
};

constexpr std::array windowManagers{
    "kwin_x11"sv, "xfwm4"sv, "marco"sv,   "muffin"sv, "metacity"sv, "openbox"sv, "budgie-wm"sv, "i3"sv,
    "awesome"sv,  "bspwm"sv, "fluxbox"sv, "icewm"sv,  "Xwayland"sv, "picom"sv,   "compton"sv,
};

constexpr std::array sandboxLaunchers{
    "bwrap"sv, "flatpak"sv, "flatpak-session-helper"sv, "xdg-dbus-proxy"sv, "snap-confine"sv, "snapctl"sv,
};

} // namespace

bool isSessionManager(std::string_view comm) {
    return isAmong(comm, sessionManagers);
}

bool isDesktopShell(std::string_view comm) {
    return isAmong(comm, desktopShells);
}

bool isCompositorOrDisplayServer(std::string_view comm) {
    return isAmong(comm, xServers) || isAmong(comm, waylandCompositors) || isAmong(comm, windowManagers);
}

bool isSessionInfrastructure(std::string_view comm) {
    return isSessionManager(comm) || isDesktopShell(comm) || isCompositorOrDisplayServer(comm);
}

bool isSandboxLauncher(std::string_view comm) {
    return isAmong(comm, sandboxLaunchers);
}

// The checks run in rank order, so a name on several lists gets the lowest rank; Xwayland, also
// listed among window managers, is matched whole, as its eight bytes fit in a comm.
std::optional<int> windowServerRank(std::string_view comm) {
    if (isAmong(comm, xServers)) {
        return 0;
    }
    if (isAmong(comm, waylandCompositors)) {
        return 1;
    }
    if (comm == "Xwayland") {
        return 2;
    }
    return std::nullopt;
}

} // namespace tolvenmark
