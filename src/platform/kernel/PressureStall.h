#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace tolvenmark {

// One line of a pressure-stall file: the share of wall time (percent) in which tasks stalled on the
// resource, averaged over 10, 60 and 300 s, and the total stall time in microseconds.
struct StallAverages {
    double avg10 = 0;
    double avg60 = 0;
    double avg300 = 0;
    std::uint64_t total = 0;

    bool operator==(const StallAverages&) const = default;
};

// /proc/pressure/memory (Documentation/accounting/psi.rst): "some" = at least one task stalled, "full" =
// all non-idle tasks stalled at once. Kernels before 5.13 may leave out "full" for some resources.
struct PressureStall {
    StallAverages some;
    std::optional<StallAverages> full;

    bool operator==(const PressureStall&) const = default;
};

struct PressureStallParseError {
    std::string reason;

    bool operator==(const PressureStallParseError&) const = default;
};

// Lines other than "some" and "full" are ignored; a missing "some", a repeated line, a missing or
// malformed field or an average outside 0...100 makes the text malformed.
std::expected<PressureStall, PressureStallParseError> parsePressureStall(std::string_view text);

} // namespace tolvenmark
