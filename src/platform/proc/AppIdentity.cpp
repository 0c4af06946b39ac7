/*
 * Maps a process to a desktop entry and derives how its app presents itself. identifyApp tries the
 * app unit's IDs first, then the window class, then the executable, and falls back to a bare ID
 * taken from the unit. ownAppInUnit looks for a separate app running inside another app's unit.
 * activationPolicy turns an identity and a window flag into regular, accessory or prohibited.
 */
#include "platform/proc/AppIdentity.h"

#include "platform/desktop/DesktopEntryIndex.h"

#include <algorithm>

namespace tolvenmark {

namespace {

AppIdentity identityOf(const DesktopEntry& entry) {
    // `shown` is the inverse of the entry's NoDisplay flag.
    return AppIdentity{entry.id, entry.name, entry.file, !entry.noDisplay};
}

} // namespace

const char* name(ActivationPolicy policy) {
    switch (policy) {
    case ActivationPolicy::regular:
        return "regular";
    case ActivationPolicy::accessory:
        return "accessory";
    case ActivationPolicy::prohibited:
        return "prohibited";
    }
    // An empty name, only for a value outside the three enumerators.
    return "";
}

std::optional<AppIdentity> identifyApp(const DesktopEntries& entries, const CgroupPlacement& placement,
                                       std::optional<std::string_view> executable,
                                       std::optional<std::string_view> windowClass) {
    if (placement.kind == PlacementKind::appUnit) {
        // IDs are tried in appIDs order, and the first one that has an entry wins.
        for (const auto& id : placement.appIDs) {
            if (const auto* entry = entries.byID(id)) {
                return identityOf(*entry);
            }
        }
    }
    if (windowClass) {
        if (const auto* entry = entries.byWindowClass(*windowClass)) {
            return identityOf(*entry);
        }
    }
    if (executable) {
        if (const auto* entry = entries.byExecutable(*executable)) {
            return identityOf(*entry);
        }
    }
    if (placement.kind == PlacementKind::appUnit && !placement.appIDs.empty()) {
        // The ID has no entry, so the identity has no name or file and is not shown;
        // activationPolicy rates it prohibited unless the process has a window.
        return AppIdentity{placement.appIDs.front(), std::nullopt, std::nullopt, false};
    }
    return std::nullopt;
}

std::optional<AppIdentity> ownAppInUnit(const DesktopEntries& entries, const CgroupPlacement& placement,
                                        const std::optional<AppIdentity>& unitApp,
                                        std::optional<std::string_view> executable, std::string_view windowClass) {
    if (placement.kind != PlacementKind::appUnit) {
        return std::nullopt;
    }
    const DesktopEntry* own = entries.byWindowClass(windowClass);
    if (!own && executable) {
        own = entries.byExecutable(*executable);
    }
    // Gives none when the entry found is already one the unit names, or is the unit's own app.
    if (!own || std::ranges::find(placement.appIDs, own->id) != placement.appIDs.end() ||
        (unitApp && own->id == unitApp->id)) {
        return std::nullopt;
    }
    const DesktopEntry* unitEntry = unitApp ? entries.byID(unitApp->id) : nullptr;
    // Also none when the unit's own entry claims this window class or executable.
    if (unitEntry && DesktopEntries::claims(*unitEntry, windowClass, executable)) {
        return std::nullopt;
    }
    return identityOf(*own);
}

ActivationPolicy activationPolicy(const std::optional<AppIdentity>& app, bool hasWindow) {
    // A window makes any process regular, even one with no identity; otherwise only an entry shown
    // in menus does.
    if (hasWindow || (app && app->shown)) {
        return ActivationPolicy::regular;
    }
    // A hidden entry that has a file is accessory; no identity, or an identity without a file, is
    // prohibited.
    if (app && app->entryFile) {
        return ActivationPolicy::accessory;
    }
    return ActivationPolicy::prohibited;
}

} // namespace tolvenmark
