/*
 * Names and describes a MemoryTrouble. name() indexes a table by the variant's alternative, and
 * text() adds the payload for the two swap cases. historyReason() gives the restart history's
 * localized reason, using HealthReason headlines for every case except growing swap.
 */
#include "reminders/MemoryTrouble.h"

#include "health/HealthReason.h"
#include "support/Text.h"

namespace tolvenmark {

namespace {

// In the order of the variant's alternatives.
constexpr std::string_view troubleNames[] = {"growingSwap", "heavySwap", "criticalPressure", "highPressure"};

} // namespace

std::string_view MemoryTrouble::name() const {
    // index() runs 0 to 3 in the variant's order, so reordering the alternatives needs the table
    // reordered too.
    return troubleNames[value.index()];
}

std::string MemoryTrouble::text() const {
    if (const auto* growing = as<GrowingSwap>()) {
        // For example, a growth of 1048576 gives "growingSwap(growth: 1048576)".
        return "growingSwap(growth: " + std::to_string(growing->growth) + ")";
    }
    if (const auto* heavy = as<HeavySwap>()) {
        return "heavySwap(used: " + std::to_string(heavy->used) + ")";
    }
    // The two pressure cases carry no payload, so their name alone is the text.
    return std::string(name());
}

QString MemoryTrouble::historyReason(const QLocale& locale) const {
    if (const auto* heavy = as<HeavySwap>()) {
        return HealthReason{HealthReason::HeavySwap{heavy->used}}.headline(locale);
    }
    if (is<CriticalPressure>()) {
        return HealthReason{HealthReason::CriticalPressure{}}.headline(locale);
    }
    if (is<HighPressure>()) {
        return HealthReason{HealthReason::HighPressure{}}.headline(locale);
    }
    //: Restart history: why a restart was suggested
    return localized("RestartHistory", "Swap growing");
}

} // namespace tolvenmark
