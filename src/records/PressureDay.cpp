#include "records/PressureDay.h"

#include "support/Saturating.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace tolvenmark {

namespace {

constexpr std::int64_t lowestSlot = std::numeric_limits<std::int64_t>::min();

// The slot `count` half hours before `slot`; none when that lies below the range, where no slot can be.
std::optional<std::int64_t> slotsBefore(std::int64_t slot, std::int64_t count) {
    if (slot < lowestSlot + count) {
        return std::nullopt;
    }
    return slot - count;
}

} // namespace

std::optional<std::int64_t> PressureDay::slotNumber(Date at) {
    const double unixSeconds = at.toUnix();
    if (!std::isfinite(unixSeconds)) {
        return std::nullopt;
    }
    return saturatingInt64(std::floor(unixSeconds / slotLength));
}

void PressureDay::record(MemoryPressure pressure, Date at, double maxGap) {
    const auto slot = slotNumber(at);
    if (!slot) {
        return;
    }
    if (latest && at >= latest->at && at.since(latest->at) <= maxGap) {
        if (const auto from = slotNumber(latest->at)) {
            const std::int64_t reach = slotsBefore(*slot, cellCount - 1).value_or(lowestSlot);
            // Stops at the slot itself, so that a slot at the top of the range cannot overflow the count.
            for (std::int64_t k = std::max(*from, reach);; ++k) {
                keepWorst(latest->pressure, k);
                if (k == *slot) {
                    break;
                }
            }
        }
    }
    keepWorst(pressure, *slot);
    latest = Reading{at, pressure};
    if (const auto limit = slotsBefore(*slot, cellCount)) {
        slots.erase(slots.begin(), slots.upper_bound(*limit));
    }
}

void PressureDay::keepWorst(MemoryPressure pressure, std::int64_t slot) {
    const auto [found, inserted] = slots.try_emplace(slot, pressure);
    if (!inserted && rawValue(found->second) < rawValue(pressure)) {
        found->second = pressure;
    }
}

PressureDay::Timeline PressureDay::timeline(Date at) const {
    Timeline cells{};
    const auto slot = slotNumber(at);
    if (!slot) {
        return cells;
    }
    for (std::size_t i = 0; i < cellCount; ++i) {
        const auto k = slotsBefore(*slot, static_cast<std::int64_t>(cellCount - 1 - i));
        if (!k) {
            continue;
        }
        if (const auto found = slots.find(*k); found != slots.end()) {
            cells[i] = found->second;
        }
    }
    return cells;
}

namespace {

// A decimal integer and nothing else: an optional minus sign, then digits, within the 64-bit range.
std::int64_t decodeSlotName(const std::string& name) {
    std::int64_t slot = 0;
    const char* end = name.data() + name.size();
    const auto [stop, error] = std::from_chars(name.data(), end, slot);
    if (name.empty() || name.front() == '+' || error != std::errc() || stop != end) {
        throw json::DecodingError("The slot \"" + name + "\" is not a decimal integer.");
    }
    return slot;
}

json::Json encodeReading(const PressureDay::Reading& reading) {
    return json::Json{{"at", json::fromDate(reading.at)}, {"pressure", encodeMemoryPressure(reading.pressure)}};
}

PressureDay::Reading decodeReading(const json::Json& value) {
    json::requireObject(value);
    return PressureDay::Reading{json::readDate(value, "at"),
                                decodeMemoryPressure(json::requireField(value, "pressure"))};
}

} // namespace

json::Json encodePressureDay(const PressureDay& day) {
    json::Json slots = json::Json::object();
    for (const auto& [slot, pressure] : day.slots) {
        slots[std::to_string(slot)] = encodeMemoryPressure(pressure);
    }
    json::Json object{{"slots", std::move(slots)}};
    json::writeOptional(object, "latest", day.latest, encodeReading);
    return object;
}

PressureDay decodePressureDay(const json::Json& value) {
    const json::Json& slots = json::requireObject(json::requireField(value, "slots"));
    PressureDay day;
    // "05" and "5" name one slot: it keeps the worse of the two, as two readings in one half hour do.
    for (const auto& [name, pressure] : slots.items()) {
        day.keepWorst(decodeMemoryPressure(pressure), decodeSlotName(name));
    }
    day.latest = json::readOptional(value, "latest", decodeReading);
    return day;
}

} // namespace tolvenmark
