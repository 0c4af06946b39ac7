/*
 * Gives gtest readable printouts of restart readings and records. It also offers short builders
 * for test values: a reading taken a given uptime after a boot, each record kind, and each
 * after-state of a record.
 */
#pragma once

#include "records/RestartHistory.h"

#include <ostream>

// Short builders and printers for restart-history values in tests.
namespace tolvenmark {

inline void PrintTo(const RestartReading& r, std::ostream* out) {
    *out << "{" << r.text() << "}";
}

inline void PrintTo(const RestartRecord& r, std::ostream* out) {
    *out << "{boot " << r.boot.id << ", " << r.kind.text() << ", before {" << r.before.text() << "}, " << r.after.text()
         << "}";
}

namespace testing {

// Two to the thirtieth bytes.
constexpr double GiB = 1024.0 * 1024.0 * 1024.0;

// A reading of `boot` taken `uptime` seconds after it booted.
inline RestartReading readingOf(const Boot& boot, double uptime, MemoryPressure pressure = MemoryPressure::normal,
                                std::uint64_t swapUsed = 0, std::optional<std::int64_t> freeDisk = std::nullopt) {
    // The reading's time is the boot date plus the uptime, so readingOf(boot, 6000) falls 6000 s
    // after that boot began.
    return RestartReading{boot.date + uptime, uptime, pressure, swapUsed, freeDisk};
}

inline RestartRecord::Kind suggested(std::optional<QString> reason) {
    return {RestartRecord::Kind::Suggested{std::move(reason)}};
}
inline RestartRecord::Kind startedUp(double offFor) {
    return {RestartRecord::Kind::StartedUp{offFor}};
}
// Shared constants, since these cases carry no data.
inline const RestartRecord::Kind restarted{RestartRecord::Kind::Restarted{}};

inline RestartRecord::After read(const RestartReading& reading) {
    return {RestartRecord::After::Read{reading}};
}
inline const RestartRecord::After pending{RestartRecord::After::Pending{}};
inline const RestartRecord::After missed{RestartRecord::After::Missed{}};

} // namespace testing
} // namespace tolvenmark
