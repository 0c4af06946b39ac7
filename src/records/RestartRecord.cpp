/*
 * Turns restart readings and records into text for the log. The names of a record's kind and
 * after-reading come from fixed tables indexed by the variant's alternative index, so each table
 * must list its names in the order the variant declares its alternatives. Seconds are printed as
 * up to 15 significant digits.
 */
#include "records/RestartRecord.h"

namespace tolvenmark {

namespace {

// In the order of the variants' alternatives.
constexpr std::string_view kindNames[] = {"suggested", "startedUp", "restarted"};
// A new alternative needs its name added at the same position.
constexpr std::string_view afterNames[] = {"read", "pending", "missed"};

std::string number(double value) {
    // With 'g' and 15 digits, 900.5 prints as "900.5" and 900 as "900", with no trailing zeros.
    return QString::number(value, 'g', 15).toStdString();
}

} // namespace

std::string RestartReading::text() const {
    return "at: " + number(at.seconds) + ", uptime: " + number(uptime) + ", pressure: " + std::string(name(pressure)) +
           ", swapUsed: " + std::to_string(swapUsed) +
           ", freeDisk: " + (freeDisk ? std::to_string(*freeDisk) : std::string("none"));
}

std::string_view RestartRecord::Kind::name() const {
    return kindNames[value.index()];
}

std::string RestartRecord::Kind::text() const {
    if (const auto* suggested = as<Suggested>()) {
        return "suggested(reason: " + (suggested->reason ? suggested->reason->toStdString() : std::string("none")) +
               ")";
    }
    if (const auto* startedUp = as<StartedUp>()) {
        return "startedUp(offFor: " + number(startedUp->offFor) + ")";
    }
    // Restarted carries no payload, so its log text is just its name.
    return std::string(name());
}

std::string_view RestartRecord::After::name() const {
    return afterNames[value.index()];
}

std::string RestartRecord::After::text() const {
    if (const auto* read = as<Read>()) {
        return "read(" + read->reading.text() + ")";
    }
    return std::string(name());
}

} // namespace tolvenmark
