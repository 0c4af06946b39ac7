/*
 * Converts between absolute Dates and wall-clock times in a fixed zone, or in the system zone read
 * again at each use. date() resolves a wall-clock time by trying the zone's offsets from a day
 * before to a day after it. It keeps the earliest instant that maps back to that exact time and,
 * when none does, falls back to the next transition.
 */
#include "support/Calendar.h"

#include <algorithm>
#include <array>
#include <optional>

namespace tolvenmark {

Calendar::Calendar(QTimeZone zone) : m_zone(std::move(zone)) {}

QTimeZone Calendar::zone() const {
    // The system zone is queried on every call, so a zone change takes effect without rebuilding
    // the calendar.
    return m_zone ? *m_zone : QTimeZone::systemTimeZone();
}

QDateTime Calendar::local(Date date) const {
    return date.toQDateTime().toTimeZone(zone());
}

QDate Calendar::day(Date date) const {
    return local(date).date();
}

QTime Calendar::timeOfDay(Date date) const {
    return local(date).time();
}

Date Calendar::startOfDay(Date date) const {
    return this->date(day(date), QTime(0, 0));
}

Date Calendar::dateAt(Date date, int days, QTime time) const {
    return this->date(day(date).addDays(days), time);
}

Date Calendar::date(QDate day, QTime time) const {
    const QTimeZone zone = this->zone();
    // Treat the wall-clock time as if it were UTC, then try each offset in force around it.
    const QDateTime naive(day, time, Qt::UTC);
    const qint64 naiveMs = naive.toMSecsSinceEpoch();
    // For the repeated hour with offsets +7200 and then +3600, 02:30 gives candidates naive−7200
    // and naive−3600. Both map back to 02:30, and the smaller one is the first occurrence.
    const std::array<int, 3> offsets{zone.offsetFromUtc(naive.addDays(-1)), zone.offsetFromUtc(naive),
                                     zone.offsetFromUtc(naive.addDays(1))};
    std::optional<qint64> earliest;
    for (const int offset : offsets) {
        const qint64 candidate = naiveMs - qint64{offset} * 1000;
        const QDateTime there = QDateTime::fromMSecsSinceEpoch(candidate, zone);
        if (there.date() == day && there.time() == time) {
            earliest = earliest ? std::min(*earliest, candidate) : candidate;
        }
    }
    if (earliest) {
        return Date::fromUnix(static_cast<double>(*earliest) / 1000.0);
    }
    // In a gap: the transition lies between naive - largest offset and naive - smallest offset.
    const int largest = *std::ranges::max_element(offsets);
    // The gap's start lies after naive minus the largest offset. Starting one second earlier still
    // finds a transition exactly at that point, and the transition's UTC instant is where the gap
    // ends.
    const QDateTime searchFrom = QDateTime::fromMSecsSinceEpoch(naiveMs - qint64{largest} * 1000 - 1000, Qt::UTC);
    const QTimeZone::OffsetData transition = zone.nextTransition(searchFrom);
    if (transition.atUtc.isValid()) {
        return Date::fromQDateTime(transition.atUtc);
    }
    // Used when the zone gives no transition data; it applies the offset in force at the naive
    // time.
    return Date::fromUnix(static_cast<double>(naiveMs - qint64{offsets[1]} * 1000) / 1000.0);
}

} // namespace tolvenmark
