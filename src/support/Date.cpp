/*
 * Converts Date values to and from QDateTime and reads the system clocks as fractional seconds.
 * Every conversion goes through Unix seconds, shifted by Date's fixed offset.
 */
#include "support/Date.h"

#include <cmath>
#include <ctime>

namespace tolvenmark {

namespace {

double readClock(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    // Nanoseconds become a fraction, so tv_sec 5 with tv_nsec 250000000 gives 5.25.
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

} // namespace

Date Date::fromQDateTime(const QDateTime& dateTime) {
    return fromUnix(static_cast<double>(dateTime.toMSecsSinceEpoch()) / 1000.0);
}

QDateTime Date::toQDateTime() const {
    const double ms = std::round(toUnix() * 1000.0);
    // A non-finite or out-of-range value gives an invalid QDateTime instead of an overflowing cast
    // to qint64.
    if (!std::isfinite(ms) || std::fabs(ms) > 8.64e18) {
        return {};
    }
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(ms), Qt::UTC);
}

std::string logText(Date date) {
    return date.toQDateTime().toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss +0000")).toStdString();
}

Date systemNow() {
    return Date::fromUnix(readClock(CLOCK_REALTIME));
}

double bootClockSeconds() {
    return readClock(CLOCK_BOOTTIME);
}

double monotonicSeconds() {
    return readClock(CLOCK_MONOTONIC);
}

} // namespace tolvenmark
