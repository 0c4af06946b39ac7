/*
 * Builds the display form of a status reading and names its values as strings. make turns a
 * MacStatus into MacHealth, requiring uptime, pressure and swap, turning uptime into whole days
 * and mapping each pressure level to a colour. properties flattens the result into a QVariantMap,
 * leaving out the optional fields that are not set.
 */
#include "records/MacHealth.h"

#include "records/MacStatusFile.h"
#include "support/Log.h"
#include "support/Text.h"

namespace tolvenmark {

namespace {

MacHealthPressure healthPressure(MacStatus::Pressure pressure) {
    switch (pressure) {
    case MacStatus::Pressure::normal:
        return MacHealthPressure::green;
    case MacStatus::Pressure::warning:
        return MacHealthPressure::yellow;
    case MacStatus::Pressure::critical:
        return MacHealthPressure::red;
    }
    // Reached only for a value outside the enumerators; it falls back to green.
    return MacHealthPressure::green;
}

} // namespace

std::string_view rawValue(MacHealthPressure pressure) {
    switch (pressure) {
    case MacHealthPressure::green:
        return "green";
    case MacHealthPressure::yellow:
        return "yellow";
    case MacHealthPressure::red:
        return "red";
    }
    // Reached only for a value outside the enumerators.
    return "unknown";
}

std::string_view rawValue(SnoozeDuration duration) {
    // A duration's raw value is the name of the matching snooze option.
    return name(snoozeOption(duration));
}

SnoozeOption snoozeOption(SnoozeDuration duration) {
    switch (duration) {
    case SnoozeDuration::oneHour:
        return SnoozeOption::oneHour;
    case SnoozeDuration::tonight:
        return SnoozeOption::tonight;
    case SnoozeDuration::tomorrow:
        return SnoozeOption::tomorrow;
    }
    return SnoozeOption::oneHour;
}

std::optional<MacHealth> MacHealth::make(const MacStatus& status) {
    // A status missing any of uptime, pressure or swap gives no health at all, rather than one
    // with gaps.
    if (!status.uptimeSeconds || !status.pressure || !status.swapUsedBytes) {
        return std::nullopt;
    }
    // Uptime is divided by 86400 seconds a day, rounding down: for example, 200000 seconds gives 2
    // days.
    return MacHealth{status.verdict,
                     *status.uptimeSeconds / 86400,
                     healthPressure(*status.pressure),
                     static_cast<double>(*status.swapUsedBytes),
                     status.headline,
                     status.summary,
                     status.quitApp,
                     status.snoozedUntil,
                     status.pendingUpdate,
                     status.updatedAt};
}

QVariantMap MacHealth::properties() const {
    QVariantMap map{{QStringLiteral("verdict"), qstr(rawValue(verdict))},
                    {QStringLiteral("uptimeDays"), QVariant::fromValue(static_cast<qlonglong>(uptimeDays))},
                    {QStringLiteral("pressure"), qstr(rawValue(pressure))},
                    {QStringLiteral("swapUsed"), swapUsed},
                    {QStringLiteral("headline"), headline},
                    {QStringLiteral("summary"), summary},
                    {QStringLiteral("checkedAt"), statusTimeText(checkedAt)}};
    // Optional fields get a key only when they are set, so readers should test for the key rather
    // than an empty value.
    if (quitApp) {
        map.insert(QStringLiteral("quitApp"), *quitApp);
    }
    if (snoozedUntil) {
        map.insert(QStringLiteral("snoozedUntil"), statusTimeText(*snoozedUntil));
    }
    if (pendingUpdate) {
        map.insert(QStringLiteral("pendingUpdate"), *pendingUpdate);
    }
    return map;
}

QString MacHealthError::message() const {
    //: Shortcuts error when no reading exists
    return localized("MacHealthError", "Tolvenmark hasn’t taken a reading yet. Try again in a moment.");
}

} // namespace tolvenmark
