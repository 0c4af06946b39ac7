#pragma once

#include "health/MemoryPressure.h"
#include "support/Date.h"
#include "support/JsonCodec.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>

namespace tolvenmark {

// The worst memory pressure of each half hour of the last day, and the last reading recorded. A half hour is
// named by its slot: whole half hours since 1970-01-01 00:00:00 UTC, so slots ignore time zones.
struct PressureDay {
    struct Reading {
        Date at;
        MemoryPressure pressure = MemoryPressure::normal;
        bool operator==(const Reading&) const = default;
    };

    static constexpr double slotLength = 1800;
    static constexpr std::size_t cellCount = 48;
    using Timeline = std::array<std::optional<MemoryPressure>, cellCount>;

    std::map<std::int64_t, MemoryPressure> slots;
    std::optional<Reading> latest;

    bool operator==(const PressureDay&) const = default;

    // floor(Unix time / 1800), saturated to the 64-bit range; none for a time that is not finite.
    static std::optional<std::int64_t> slotNumber(Date at);

    // Records one reading. When the last reading is at most `maxGap` seconds older, the half hours between the two
    // (both included, at most a day back) keep at least its pressure, so a long poll interval leaves no holes.
    // Afterwards no slot a day or more older than `at` remains.
    void record(MemoryPressure pressure, Date at, double maxGap);

    // Writes `pressure` into `slot` unless the slot already holds an equal or worse one.
    void keepWorst(MemoryPressure pressure, std::int64_t slot);

    // The 48 half hours up to and including the one of `at`, oldest first, empty where nothing was recorded.
    Timeline timeline(Date at) const;
};

// "Pressure History.json": {"slots": {"<slot>": 1|2|4, …}, "latest": {"at": <seconds since 2001>, "pressure": …}}.
// Reading is all or nothing: a missing "slots", a slot name that is not a decimal integer or a pressure other than
// 1, 2 and 4 rejects the file. Two names of one slot ("05", "5") give it the worse pressure of the two.
json::Json encodePressureDay(const PressureDay& day);
PressureDay decodePressureDay(const json::Json& value); // throws json::DecodingError

} // namespace tolvenmark
