#pragma once

#include <QDateTime>
#include <compare>
#include <functional>
#include <string>

namespace tolvenmark {

// An absolute time as seconds since 2001-01-01 00:00:00 UTC, the form every stored file uses.
struct Date {
    double seconds = 0;

    static constexpr double unixOffset = 978307200.0;

    static constexpr Date fromUnix(double unixSeconds) { return Date{unixSeconds - unixOffset}; }
    static Date fromQDateTime(const QDateTime& dateTime);

    constexpr double toUnix() const { return seconds + unixOffset; }
    QDateTime toQDateTime() const;

    // Seconds from `other` to this date (positive when this date is later).
    constexpr double since(Date other) const { return seconds - other.seconds; }
    constexpr Date adding(double interval) const { return Date{seconds + interval}; }

    friend constexpr Date operator+(Date date, double interval) { return Date{date.seconds + interval}; }
    friend constexpr Date operator-(Date date, double interval) { return Date{date.seconds - interval}; }
    friend constexpr auto operator<=>(const Date&, const Date&) = default;
};

using Clock = std::function<Date()>;

// "2001-01-01 00:00:00 +0000": how log lines give a time, in UTC.
std::string logText(Date date);

// The wall clock.
Date systemNow();

// Seconds since boot including suspend (CLOCK_BOOTTIME).
double bootClockSeconds();

// Seconds since boot excluding suspend (CLOCK_MONOTONIC).
double monotonicSeconds();

} // namespace tolvenmark
