#pragma once

#include "health/MemoryPressure.h"

#include <QLocale>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace tolvenmark {

// The slots of the pressure strip: oldest first, the last being the current half hour; none = no reading.
using PressureSlots = std::vector<std::optional<MemoryPressure>>;

inline constexpr double stripSlotSeconds = 1800; // one slot: half an hour
inline constexpr double dashSeconds = 86400;     // one dash: a day

// "3 hr ago", "1 hr, 30 min ago": `halfHours` half hours before now.
QString pressureStripTimeAgo(int halfHours, const QLocale& locale);

// The strip's caption at its right end.
QString pressureStripNow();

// "Memory pressure, last 24 hours: warning for 2 hours, now normal".
QString pressureStripSummary(const PressureSlots& slots, std::optional<MemoryPressure> current, const QLocale& locale);
QString swapBarSummary(std::uint64_t used, std::uint64_t threshold, const QLocale& locale);
QString uptimeDashesSummary(double uptime, double threshold, const QLocale& locale);
QString awakeBarSummary(double awake, double limit, const QLocale& locale);

// The hover read-outs: "3 hr ago · Warning", "Swap 5.3 GB · a restart helps above 4 GB",
// "Running 6 days · restart suggested after 7", "Awake 45 days · the bug starts at about 50 days".
QString pressureStripReadout(const PressureSlots& slots, int index, const QLocale& locale);
QString swapBarReadout(std::uint64_t used, std::uint64_t threshold, const QLocale& locale);
QString uptimeDashesReadout(double uptime, int dashCount, const QLocale& locale);
QString awakeBarReadout(double awake, double limit, const QLocale& locale);

} // namespace tolvenmark
