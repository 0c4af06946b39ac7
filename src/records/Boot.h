#pragma once

#include "support/Date.h"

#include <optional>
#include <string>

namespace tolvenmark {

class UptimeReader;

// One boot of the machine. Two boots are the same boot when their ids are equal, whatever their dates.
struct Boot {
    std::string id; // the kernel's boot id, different at every boot
    Date date;      // when the machine booted

    bool operator==(const Boot&) const = default;
    bool isSame(const Boot& other) const { return id == other.id; }
};

// The boot running now: its id, then its date; none when either cannot be read.
std::optional<Boot> readCurrentBoot(const UptimeReader& reader);

} // namespace tolvenmark
