#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tolvenmark {

// Where systemd put a process, as far as telling its app goes (freedesktop "Desktop Environments -
// systemd integration": apps run in app-[<launcher>-]<ID>-<random>.scope or
// app-[<launcher>-]<ID>[@<random>].service, optionally inside app-<ID>.slice; snapd's apps in
// snap.<snap>.<app>-<random>.scope).
enum class PlacementKind {
    appUnit,      // an app's own scope or service: its oldest process is responsible for the rest
    terminalTab,  // a terminal's tab scope (vte-spawn-*.scope, any scope in an app's slice)
    loginSession, // the login session's session-<n>.scope
    other,        // system services, the user manager, D-Bus services, or no systemd at all
};
const char* name(PlacementKind kind);

struct CgroupPlacement {
    PlacementKind kind = PlacementKind::other;
    std::string path = "/"; // the process's cgroup
    // The group that shares an owner: for an app, the path up to its unit (sub-cgroups below it included);
    // otherwise the whole path.
    std::string unitPath = "/";
    // For an app: the desktop IDs its unit's name may stand for, decoded, most likely first.
    std::vector<std::string> appIDs;

    bool operator==(const CgroupPlacement&) const = default;
};

// /proc/<pid>/cgroup: the unified hierarchy's line ("0::"), else systemd's named v1 hierarchy.
CgroupPlacement parseCgroupPlacement(std::string_view text);

// The desktop IDs an app unit's name may stand for: "app-gnome-firefox-5678.scope" gives firefox then
// gnome-firefox (a launcher prefix cannot be told from a dash left unescaped); none for other units.
std::vector<std::string> desktopIDsFromUnit(std::string_view unit);

// systemd's unit-name escapes: "\x2d" is "-".
std::string unescapeUnitName(std::string_view text);

} // namespace tolvenmark
