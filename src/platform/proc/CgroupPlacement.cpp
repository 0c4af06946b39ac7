/*
 * Classifies where systemd placed a process, judged from its /proc/<pid>/cgroup text: an app's
 * unit, a terminal tab, a login session or other. parseCgroupPlacement picks one hierarchy's path,
 * splits it with components, scans the parts for unit names and rebuilds the owning prefix with
 * joined. App unit names become candidate desktop IDs through desktopIDsFromUnit, or
 * desktopIDsFromSnapScope for snap scopes, both decoding \xNN escapes with unescapeUnitName. Every
 * function works on views of the caller's text and keeps no state.
 */
#include "platform/proc/CgroupPlacement.h"

#include <optional>

namespace tolvenmark {

namespace {

// Splits on '/' and drops empty pieces, so "/a//b/" and "a/b" both give ["a", "b"], and "/" gives
// none.
std::vector<std::string_view> components(std::string_view path) {
    std::vector<std::string_view> parts;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const auto part = path.substr(0, slash);
        if (!part.empty()) {
            parts.push_back(part);
        }
        path.remove_prefix(slash == std::string_view::npos ? path.size() : slash + 1);
    }
    return parts;
}

// Rebuilds an absolute path from the first count parts, and zero parts gives "/". For example,
// ["user.slice", "app-x.scope"] with count 1 gives "/user.slice".
std::string joined(const std::vector<std::string_view>& parts, std::size_t count) {
    std::string path;
    for (std::size_t i = 0; i < count; ++i) {
        path += '/';
        path += parts[i];
    }
    return path.empty() ? "/" : path;
}

bool isSnapScope(std::string_view unit) {
    return unit.starts_with("snap.") && unit.ends_with(".scope");
}

bool isAppUnit(std::string_view unit) {
    return (unit.starts_with("app-") && (unit.ends_with(".scope") || unit.ends_with(".service"))) || isSnapScope(unit);
}

// snapd runs an app in snap.<snap>.<app>-<random>.scope; its desktop ID is <snap>_<app>.
std::vector<std::string> desktopIDsFromSnapScope(std::string_view unit) {
    // Strips "snap." and ".scope", which the caller checked with isSnapScope. For example,
    // "snap.firefox.firefox-1234.scope" leaves "firefox.firefox-1234", with the last dash at 15
    // and the first dot at 7, giving "firefox_firefox". The check below refuses a missing dot or
    // dash, an empty snap name, and an app name that is empty or runs past the dash.
    unit.remove_prefix(5);
    unit.remove_suffix(6);
    const auto dash = unit.rfind('-');
    const auto dot = unit.find('.');
    if (dash == std::string_view::npos || dot == std::string_view::npos || dot == 0 || dot + 1 >= dash) {
        return {};
    }
    std::string id = unescapeUnitName(unit.substr(0, dash));
    id[dot] = '_';
    return {id};
}

bool isAppSlice(std::string_view unit) {
    return unit.starts_with("app-") && unit.ends_with(".slice");
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// The cgroup path of one line "<id>:<controllers>:<path>" when the line is the hierarchy asked for.
std::optional<std::string_view> linePath(std::string_view line, std::string_view wantedPrefix) {
    if (!line.starts_with(wantedPrefix)) {
        return std::nullopt;
    }
    return line.substr(wantedPrefix.size());
}

} // namespace

const char* name(PlacementKind kind) {
    switch (kind) {
    case PlacementKind::appUnit:
        return "appUnit";
    case PlacementKind::terminalTab:
        return "terminalTab";
    case PlacementKind::loginSession:
        return "loginSession";
    case PlacementKind::other:
        return "other";
    }
    return "";
}

std::string unescapeUnitName(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only a whole four-character "\xNN" with two hex digits is decoded, and a trailing or
        // malformed backslash is copied as is. For example, "gnome\x2dterminal" gives
        // "gnome-terminal".
        if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x') {
            const int high = hexDigit(text[i + 2]);
            const int low = hexDigit(text[i + 3]);
            if (high >= 0 && low >= 0) {
                out += static_cast<char>(high * 16 + low);
                i += 3;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

std::vector<std::string> desktopIDsFromUnit(std::string_view unit) {
    if (!unit.starts_with("app-")) {
        return {};
    }
    std::string_view body = unit.substr(4);
    bool isScope = false;
    if (body.ends_with(".scope")) {
        body.remove_suffix(6);
        isScope = true;
    } else if (body.ends_with(".service")) {
        body.remove_suffix(8);
    } else if (body.ends_with(".slice")) {
        body.remove_suffix(6);
    } else {
        return {};
    }
    // An '@' starts an instance part, which is dropped with everything after it, and then no
    // random part is stripped as for a scope.
    if (const auto at = body.find('@'); at != std::string_view::npos) {
        body = body.substr(0, at);
        isScope = false;
    }
    // Escaped dashes are "\x2d", so a plain "-" separates launcher, ID and a scope's random part.
    if (isScope) {
        const auto dash = body.rfind('-');
        if (dash != std::string_view::npos && dash > 0) {
            body = body.substr(0, dash);
        }
    }
    if (body.empty()) {
        return {};
    }
    std::vector<std::string> ids;
    // If a dash is left, the text after the first dash is pushed first as the ID without a
    // launcher, then the whole body. For example, "app-gnome-firefox-5678.scope" leaves
    // "gnome-firefox" and gives ["firefox", "gnome-firefox"], while "app-org.gnome.Terminal.slice"
    // gives only "org.gnome.Terminal".
    if (const auto dash = body.find('-'); dash != std::string_view::npos && dash + 1 < body.size()) {
        ids.push_back(unescapeUnitName(body.substr(dash + 1)));
    }
    ids.push_back(unescapeUnitName(body));
    return ids;
}

CgroupPlacement parseCgroupPlacement(std::string_view text) {
    std::optional<std::string_view> unified;
    std::optional<std::string_view> systemdV1;
    while (!text.empty()) {
        const auto end = text.find('\n');
        const auto line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // A later matching line overwrites an earlier one, and a v1 line counts only when its
        // controllers field is "name=systemd".
        if (auto path = linePath(line, "0::")) {
            unified = path;
        } else if (const auto colon = line.find(':'); colon != std::string_view::npos) {
            if (auto named = linePath(line.substr(colon + 1), "name=systemd:")) {
                systemdV1 = named;
            }
        }
    }
    // On a hybrid set-up the unified hierarchy may be empty while systemd's own holds the units.
    std::string_view path = unified.value_or("/");
    if ((path.empty() || path == "/") && systemdV1) {
        path = *systemdV1;
    }

    CgroupPlacement placement;
    const auto parts = components(path);
    placement.path = joined(parts, parts.size());
    placement.unitPath = placement.path;

    std::optional<std::size_t> appUnit;
    std::optional<std::size_t> session;
    std::optional<std::size_t> appSlice;
    bool tabScope = false;
    // Each kind keeps its last, deepest, matching component. "app.slice" is not an app slice,
    // because isAppSlice needs the "app-" prefix.
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (isAppUnit(parts[i])) {
            appUnit = i;
        } else if (parts[i].starts_with("session-") && parts[i].ends_with(".scope")) {
            session = i;
        } else if (isAppSlice(parts[i])) {
            appSlice = i;
        } else if (parts[i].starts_with("vte-spawn-") && parts[i].ends_with(".scope")) {
            tabScope = true;
        }
    }
    // The order of the branches is the priority: an app unit wins over a session scope, which wins
    // over the slice cases. For example, ".../app.slice/app-gnome-firefox-5678.scope" is an
    // appUnit whose unitPath ends at that scope.
    if (appUnit) {
        placement.kind = PlacementKind::appUnit;
        placement.unitPath = joined(parts, *appUnit + 1);
        placement.appIDs = isSnapScope(parts[*appUnit]) ? desktopIDsFromSnapScope(parts[*appUnit])
                                                        : desktopIDsFromUnit(parts[*appUnit]);
    } else if (session) {
        placement.kind = PlacementKind::loginSession;
        placement.unitPath = joined(parts, *session + 1);
    } else if (appSlice && *appSlice + 1 < parts.size() && parts[*appSlice + 1].ends_with(".service")) {
        // An app's D-Bus-activated service inside the app's slice (a terminal's server).
        placement.kind = PlacementKind::appUnit;
        // A service named app-* was already taken as an app unit, so this branch covers other
        // names. For example, "org.gnome.Terminal.service" under "app-org.gnome.Terminal.slice"
        // gets unitPath through the service and appIDs from the slice.
        placement.unitPath = joined(parts, *appSlice + 2);
        placement.appIDs = desktopIDsFromUnit(parts[*appSlice]);
    } else if (tabScope || (appSlice && *appSlice + 1 < parts.size() && parts[*appSlice + 1].ends_with(".scope"))) {
        // A tab keeps the whole path as unitPath and has no appIDs.
        placement.kind = PlacementKind::terminalTab;
    }
    return placement;
}

} // namespace tolvenmark
