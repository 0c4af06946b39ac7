#pragma once

#include "platform/proc/CgroupPlacement.h"

#include <optional>
#include <string>
#include <string_view>

namespace tolvenmark {

class DesktopEntries;

// Which installed app a process belongs to: the stand-in for an app's bundle identifier and name.
struct AppIdentity {
    std::string id;                       // desktop-entry ID ("org.gnome.Terminal")
    std::optional<std::string> name;      // the entry's localised Name; absent without an entry
    std::optional<std::string> entryFile; // the entry's file: the app's "bundle address"
    bool shown = false;                   // the entry appears in menus (not NoDisplay)

    bool operator==(const AppIdentity&) const = default;
};

// How an app presents itself: regular (a launcher in the menus, or a window), accessory (an agent whose
// entry is hidden from menus), prohibited (no app at all: a background process).
enum class ActivationPolicy { regular, accessory, prohibited };
const char* name(ActivationPolicy policy);

// The app of a process: the desktop ID from its app unit's name, else its window's WM_CLASS against
// StartupWMClass, else its executable against Exec. A unit naming an app that has no entry still gives
// its ID.
std::optional<AppIdentity> identifyApp(const DesktopEntries& entries, const CgroupPlacement& placement,
                                       std::optional<std::string_view> executable,
                                       std::optional<std::string_view> windowClass = std::nullopt);

// The app a process with a window is by itself, when that is not the app of its unit: a program with a
// desktop entry of its own (by its window class, else its executable) started inside another app's unit,
// as a browser opened from a terminal whose tabs share the terminal's unit. None outside app units, and
// whenever the unit's own entry claims the process.
std::optional<AppIdentity> ownAppInUnit(const DesktopEntries& entries, const CgroupPlacement& placement,
                                        const std::optional<AppIdentity>& unitApp,
                                        std::optional<std::string_view> executable, std::string_view windowClass);

ActivationPolicy activationPolicy(const std::optional<AppIdentity>& app, bool hasWindow);

} // namespace tolvenmark
