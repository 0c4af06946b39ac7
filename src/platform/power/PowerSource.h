#pragma once

#include "platform/FileSystemRoot.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvenmark {

// Where the machine draws its power from.
enum class PowerSource {
    charger, // it has an internal battery and an external supply
    battery, // it runs on its internal battery
    mains,   // it has no internal battery, or nothing could be read
};

std::string_view name(PowerSource source);

// One supply of /sys/class/power_supply, as the kernel describes it (sysfs-class-power).
struct PowerSupply {
    std::string type;                  // "Battery", "Mains", "USB", ...
    std::optional<std::string> scope;  // "System", "Device"; most supplies have none
    std::optional<bool> online;        // whether an external supply is connected
    std::optional<std::string> status; // a battery's "Charging", "Discharging", "Full", "Not charging", ...

    bool operator==(const PowerSupply&) const = default;
};

// The machine's internal battery is a Battery supply without a scope or of scope System (a mouse's or a
// phone's battery has scope Device). With one, the machine is on a charger when a Mains or USB supply is
// online or the battery is Charging, Full or Not charging, else on battery; without one it is on mains.
PowerSource powerSourceOf(const std::vector<PowerSupply>& supplies);

// Every supply under /sys/class/power_supply below `root`; none when the folder cannot be read.
std::vector<PowerSupply> readPowerSupplies(const FileSystemRoot& root);

PowerSource currentPowerSource(const FileSystemRoot& root = FileSystemRoot());

} // namespace tolvenmark
