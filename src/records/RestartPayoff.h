#pragma once

#include "health/HealthLevel.h"
#include "health/HealthThresholds.h"
#include "health/MemoryPressure.h"

#include <QLocale>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>

namespace tolvenmark {

struct RestartRecord;

// What a restart gave back, for the after-restart banner: swap freed, pressure down, disk space regained.
// Only a restart that paid off has one.
struct RestartPayoff {
    template <class T> struct Change {
        T before;
        T after;
        bool operator==(const Change&) const = default;
    };

    // Swap must fall by at least this much, and free disk grow by at least that much, to count.
    static constexpr std::uint64_t swapFreed = 536870912;    // 512 MiB
    static constexpr std::int64_t diskRegained = 1000000000; // 1 GB

    std::string id; // the boot after the restart
    std::optional<Change<std::uint64_t>> swap;
    std::optional<Change<MemoryPressure>> pressure; // only when it improved
    std::optional<Change<std::int64_t>> disk;
    std::optional<std::int64_t> diskCapacity; // set by the recorder, only with a disk change
    Change<HealthLevel> level{HealthLevel::green, HealthLevel::green};
    std::uint64_t swapThreshold = 0;

    bool operator==(const RestartPayoff&) const = default;

    // None unless the record has its after-reading, the restart was suggested here or followed a reading that
    // was not green, and swap, pressure or free disk improved enough.
    static std::optional<RestartPayoff> make(const RestartRecord& record, const HealthThresholds& thresholds);

    // "Swap down 5.9 GB, pressure back to normal."
    QString summary(const QLocale& locale) const;
    // "After the restart. " and the summary, for screen readers.
    QString announcement(const QLocale& locale) const;
    static QString swapHoverText(std::uint64_t before, std::uint64_t after, const QLocale& locale);
    static QString diskHoverText(std::int64_t before, std::int64_t after, const QLocale& locale);
    // "Before vs 15 min after start-up"
    static QString footerText(const QLocale& locale);
};

} // namespace tolvenmark
