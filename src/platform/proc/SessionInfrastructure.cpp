#include "platform/proc/SessionInfrastructure.h"

#include <algorithm>
#include <array>

namespace tolvenmark {

namespace {

constexpr std::size_t commLength = 15;

// Long names are given in full; the kernel keeps their first 15 bytes.
template <std::size_t N>
bool isAmong(std::string_view comm, const std::array<std::string_view, N>& names) {
    return std::ranges::any_of(names, [comm](std::string_view name) { return comm == name.substr(0, commLength); });
}

constexpr std::array sessionManagers{
    std::string_view("systemd"),           std::string_view("(sd-pam)"),
    std::string_view("dbus-daemon"),       std::string_view("dbus-broker"),
    std::string_view("dbus-broker-launch"), std::string_view("gnome-session-binary"),
    std::string_view("gnome-session-ctl"), std::string_view("gnome-session"),
    std::string_view("ksmserver"),         std::string_view("plasma_session"),
    std::string_view("startplasma-x11"),   std::string_view("startplasma-wayland"),
    std::string_view("xfce4-session"),     std::string_view("mate-session"),
    std::string_view("cinnamon-session"),  std::string_view("cinnamon-session-binary"),
    std::string_view("lxsession"),         std::string_view("lxqt-session"),
    std::string_view("budgie-session"),    std::string_view("gdm-x-session"),
    std::string_view("gdm-wayland-session"), std::string_view("gdm-session-worker"),
    std::string_view("sddm-helper"),       std::string_view("lightdm"),
    std::string_view("xinit"),             std::string_view("startx"),
    std::string_view("login"),             std::string_view("sshd"),
};

constexpr std::array desktopShells{
    std::string_view("gnome-shell"),  std::string_view("plasmashell"),  std::string_view("xfce4-panel"),
    std::string_view("xfdesktop"),    std::string_view("mate-panel"),   std::string_view("cinnamon"),
    std::string_view("budgie-panel"), std::string_view("lxpanel"),      std::string_view("lxqt-panel"),
    std::string_view("wf-panel"),     std::string_view("waybar"),       std::string_view("cosmic-panel"),
};

constexpr std::array xServers{std::string_view("Xorg"), std::string_view("X")};

constexpr std::array waylandCompositors{
    std::string_view("gnome-shell"), std::string_view("kwin_wayland"), std::string_view("mutter"),
    std::string_view("sway"),        std::string_view("weston"),       std::string_view("Hyprland"),
    std::string_view("labwc"),       std::string_view("wayfire"),      std::string_view("river"),
    std::string_view("niri"),        std::string_view("cosmic-comp"),  std::string_view("cage"),
};

constexpr std::array windowManagers{
    std::string_view("kwin_x11"), std::string_view("xfwm4"),   std::string_view("marco"),
    std::string_view("muffin"),   std::string_view("metacity"), std::string_view("openbox"),
    std::string_view("budgie-wm"), std::string_view("i3"),     std::string_view("awesome"),
    std::string_view("bspwm"),    std::string_view("fluxbox"), std::string_view("icewm"),
    std::string_view("Xwayland"), std::string_view("picom"),   std::string_view("compton"),
};

} // namespace

bool isSessionManager(std::string_view comm) { return isAmong(comm, sessionManagers); }

bool isDesktopShell(std::string_view comm) { return isAmong(comm, desktopShells); }

bool isCompositorOrDisplayServer(std::string_view comm) {
    return isAmong(comm, xServers) || isAmong(comm, waylandCompositors) || isAmong(comm, windowManagers);
}

bool isSessionInfrastructure(std::string_view comm) {
    return isSessionManager(comm) || isDesktopShell(comm) || isCompositorOrDisplayServer(comm);
}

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
