/*
 * Reads each entry under /sys/class/power_supply below a root into a PowerSupply of its type,
 * scope, online flag and status, then classifies the list as charger, battery or mains.
 * readPowerSupplies does the reading in sorted name order and drops entries whose type cannot be
 * read. powerSourceOf decides from the list alone, so it also works on supplies built by hand.
 * currentPowerSource chains the two.
 */
#include "platform/power/PowerSource.h"

#include <algorithm>
#include <dirent.h>
#include <memory>

namespace tolvenmark {

namespace {

// Trailing newlines and spaces are stripped, so a file holding "Battery\n" compares equal to
// "Battery"; an unreadable file gives none.
std::optional<std::string> attribute(const FileSystemRoot& root, const std::string& supply, const char* name) {
    auto text = root.read("/sys/class/power_supply/" + supply + "/" + name);
    if (!text) {
        return std::nullopt;
    }
    while (!text->empty() && (text->back() == '\n' || text->back() == ' ')) {
        text->pop_back();
    }
    return std::move(*text);
}

bool isInternalBattery(const PowerSupply& supply) {
    // A Battery without a scope counts as internal, as does one of scope System.
    return supply.type == "Battery" && (!supply.scope || *supply.scope == "System");
}

bool isExternalSupply(const PowerSupply& supply) {
    return supply.type == "Mains" || supply.type.starts_with("USB");
}

} // namespace

std::string_view name(PowerSource source) {
    switch (source) {
    case PowerSource::charger:
        return "charger";
    case PowerSource::battery:
        return "battery";
    case PowerSource::mains:
        return "mains";
    }
    // Reached only for a value outside the three enumerators, such as one cast from an integer.
    return "mains";
}

PowerSource powerSourceOf(const std::vector<PowerSupply>& supplies) {
    // An empty list has no internal battery either, so it gives mains, as does a list of only
    // Mains or USB supplies.
    if (std::ranges::none_of(supplies, isInternalBattery)) {
        return PowerSource::mains;
    }
    // `online == true` is false for an unset optional, so a supply whose online file could not be
    // read never counts as plugged in.
    const bool pluggedIn = std::ranges::any_of(
        supplies, [](const PowerSupply& supply) { return isExternalSupply(supply) && supply.online == true; });
    const bool charging = std::ranges::any_of(supplies, [](const PowerSupply& supply) {
        return isInternalBattery(supply) &&
               (supply.status == "Charging" || supply.status == "Full" || supply.status == "Not charging");
    });
    return pluggedIn || charging ? PowerSource::charger : PowerSource::battery;
}

std::vector<PowerSupply> readPowerSupplies(const FileSystemRoot& root) {
    std::vector<PowerSupply> supplies;
    const std::string folder = root.path("/sys/class/power_supply");
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir) {
        return supplies;
    }
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir.get())) {
        if (entry->d_name[0] != '.') {
            names.emplace_back(entry->d_name);
        }
    }
    // Sorting fixes the order of the result, since readdir returns entries in no defined order.
    std::ranges::sort(names);
    for (const auto& supplyName : names) {
        auto type = attribute(root, supplyName, "type");
        // An entry with no readable type is left out of the result altogether.
        if (!type) {
            continue;
        }
        PowerSupply supply;
        supply.type = std::move(*type);
        supply.scope = attribute(root, supplyName, "scope");
        if (const auto online = attribute(root, supplyName, "online")) {
            // Any text but "0" counts as online, so "1" and "2" both give true.
            supply.online = *online != "0";
        }
        supply.status = attribute(root, supplyName, "status");
        supplies.push_back(std::move(supply));
    }
    return supplies;
}

PowerSource currentPowerSource(const FileSystemRoot& root) {
    return powerSourceOf(readPowerSupplies(root));
}

} // namespace tolvenmark
