#pragma once

#include <QLocale>
#include <QString>
#include <cstdint>

namespace tolvenmark {

// The only place where sizes and long durations become words, so that every surface writes them alike.
// Each takes the locale to format for; callers pass the user's current one.

// A memory size in multiples of 1024 (1 KB = 1024 bytes): "4.66 GB". Counts above the largest signed
// 64-bit value are shown as that value.
QString formatMemoryBytes(std::uint64_t bytes, const QLocale& locale);

// A disk size in multiples of 1000 (1 KB = 1000 bytes): "5 GB".
QString formatDiskBytes(std::int64_t bytes, const QLocale& locale);

// "less than an hour" below 3600 s (and for NaN), else whole hours below a day, else whole days, rounded
// down: 7199 s is "1 hour", 172799 s "1 day". Any finite or infinite input is safe.
QString formatUptime(double seconds, const QLocale& locale);

} // namespace tolvenmark
