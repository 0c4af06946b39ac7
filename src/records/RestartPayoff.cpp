#include "records/RestartPayoff.h"

#include "health/Formatters.h"
#include "health/HealthSnapshot.h"
#include "records/RestartHistory.h"
#include "support/Text.h"

namespace tolvenmark {

namespace {

// A reading judged as a snapshot: warning pressure in it counts as held.
HealthLevel levelOf(const RestartReading& reading, const HealthThresholds& thresholds) {
    HealthSnapshot snapshot;
    snapshot.uptime = reading.uptime;
    snapshot.memoryPressure = reading.pressure;
    snapshot.swapUsed = reading.swapUsed;
    snapshot.swapTotal = reading.swapUsed;
    snapshot.sampledAt = reading.at;
    snapshot.highPressureHeld = true;
    return snapshot.level(thresholds);
}

// Compared as differences taken only in the right direction, so no count near its type's limits wraps.
bool swapFellEnough(std::uint64_t before, std::uint64_t after) {
    return before > after && before - after >= RestartPayoff::swapFreed;
}

bool diskGrewEnough(std::int64_t before, std::int64_t after) {
    std::int64_t grown = 0;
    if (__builtin_sub_overflow(after, before, &grown)) {
        return false; // a difference beyond any real disk
    }
    return grown >= RestartPayoff::diskRegained;
}

} // namespace

std::optional<RestartPayoff> RestartPayoff::make(const RestartRecord& record, const HealthThresholds& thresholds) {
    const auto* read = record.after.as<RestartRecord::After::Read>();
    if (!read) {
        return std::nullopt;
    }
    const RestartReading& before = record.before;
    const RestartReading& after = read->reading;
    const Change<HealthLevel> level{levelOf(before, thresholds), levelOf(after, thresholds)};
    if (!record.kind.is<RestartRecord::Kind::Suggested>() && level.before == HealthLevel::green) {
        return std::nullopt;
    }

    RestartPayoff payoff;
    if (swapFellEnough(before.swapUsed, after.swapUsed)) {
        payoff.swap = Change<std::uint64_t>{before.swapUsed, after.swapUsed};
    }
    if (rawValue(after.pressure) < rawValue(before.pressure)) {
        payoff.pressure = Change<MemoryPressure>{before.pressure, after.pressure};
    }
    if (before.freeDisk && after.freeDisk && diskGrewEnough(*before.freeDisk, *after.freeDisk)) {
        payoff.disk = Change<std::int64_t>{*before.freeDisk, *after.freeDisk};
    }
    if (!payoff.swap && !payoff.pressure && !payoff.disk) {
        return std::nullopt;
    }
    payoff.id = record.boot.id;
    payoff.level = level;
    payoff.swapThreshold = thresholds.swapUsed;
    return payoff;
}

QString RestartPayoff::summary(const QLocale& locale) const {
    const bool backToNormal = pressure && pressure->after == MemoryPressure::normal;
    if (swap) {
        const QString freed = formatMemoryBytes(swap->before - swap->after, locale);
        if (!pressure) {
            //: After-restart banner, e.g. Swap down 5.9 GB.
            return localized("RestartPayoff", "Swap down %1.").arg(freed);
        }
        if (backToNormal) {
            //: After-restart banner, e.g. Swap down 5.9 GB, pressure back to normal.
            return localized("RestartPayoff", "Swap down %1, pressure back to normal.").arg(freed);
        }
        //: After-restart banner, from critical to warning pressure, e.g. Swap down 5.9 GB, …
        return localized("RestartPayoff", "Swap down %1, pressure down to warning.").arg(freed);
    }
    if (pressure) {
        if (backToNormal) {
            //: After-restart banner
            return localized("RestartPayoff", "Pressure back to normal.");
        }
        //: After-restart banner, critical to warning
        return localized("RestartPayoff", "Pressure down to warning.");
    }
    const std::int64_t regained = disk ? disk->after - disk->before : 0;
    //: After-restart banner, e.g. 17 GB more free disk.
    return localized("RestartPayoff", "%1 more free disk.").arg(formatDiskBytes(regained, locale));
}

QString RestartPayoff::announcement(const QLocale& locale) const {
    //: After-restart banner headline
    return localized("RestartPayoff", "After the restart") + QStringLiteral(". ") + summary(locale);
}

QString RestartPayoff::swapHoverText(std::uint64_t before, std::uint64_t after, const QLocale& locale) {
    //: After-restart banner, hovering the swap bar, e.g. 6.2 GB before · 0.3 GB after
    return localized("RestartPayoff", "%1 before · %2 after")
        .arg(formatMemoryBytes(before, locale), formatMemoryBytes(after, locale));
}

QString RestartPayoff::diskHoverText(std::int64_t before, std::int64_t after, const QLocale& locale) {
    //: After-restart banner, hovering the free disk bar, e.g. 41 GB free before · 58 GB after
    return localized("RestartPayoff", "%1 free before · %2 after")
        .arg(formatDiskBytes(before, locale), formatDiskBytes(after, locale));
}

QString RestartPayoff::footerText(const QLocale& locale) {
    // The after-restart reading is taken from this long after start-up on.
    const auto minutes = static_cast<long long>(RestartHistory::afterFrom / 60);
    //: After-restart banner footer, e.g. Before vs 15 min after start-up
    return localized("RestartPayoff", "Before vs %1 after start-up")
        .arg(formatDuration(minutes, DurationUnit::minute, locale, UnitWidth::shortForm));
}

} // namespace tolvenmark
