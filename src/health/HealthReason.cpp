/*
 * Gives each kind of HealthReason a fixed identifier and a translated one-line headline. Both
 * methods visit `value` with one lambda for each alternative. std::visit needs every lambda to
 * return the same type, and leaving an alternative out fails to compile. Only headline uses the
 * locale, to format byte counts and durations.
 */
#include "health/HealthReason.h"

#include "health/Formatters.h"
#include "support/Text.h"

namespace tolvenmark {

namespace {

// Inherits the call operator of every lambda it is built from, so a single object handles each
// alternative; C++20 aggregate deduction works out Ts from the lambdas passed.
template <class... Ts> struct Overloaded : Ts... { using Ts::operator()...; };

} // namespace

// The names are not translated, so they stay the same in every language.
std::string_view HealthReason::name() const {
    return std::visit(Overloaded{
                          [](const CriticalPressure&) { return std::string_view("criticalPressure"); },
                          [](const HighPressure&) { return std::string_view("highPressure"); },
                          [](const HeavySwap&) { return std::string_view("heavySwap"); },
                          [](const KnownBug&) { return std::string_view("knownBug"); },
                          [](const UpdateWaiting&) { return std::string_view("updateWaiting"); },
                          [](const LongUptime&) { return std::string_view("longUptime"); },
                      },
                      value);
}

// HeavySwap, KnownBug and LongUptime format their numbers with `locale`. UpdateWaiting inserts its
// text exactly as stored. The KnownBug headline shows the time awake, not the defect's limit.
QString HealthReason::headline(const QLocale& locale) const {
    return std::visit(
        Overloaded{
            [](const CriticalPressure&) {
                //: Hover panel headline
                return localized("HealthReason", "Memory pressure red");
            },
            [](const HighPressure&) {
                //: Hover panel headline
                return localized("HealthReason", "Memory pressure yellow");
            },
            [&](const HeavySwap& swap) {
                //: Hover panel headline, e.g. Swap at 5.3 GB
                return localized("HealthReason", "Swap at %1").arg(formatMemoryBytes(swap.swapUsed, locale));
            },
            [&](const KnownBug& bug) {
                //: Hover panel headline when a known macOS bug is near, e.g. Awake 45 days
                return localized("HealthReason", "Awake %1").arg(formatUptime(bug.awake, locale));
            },
            [](const UpdateWaiting& update) {
                //: Hover panel headline, e.g. macOS 27.1 waiting
                return localized("HealthReason", "%1 waiting").arg(update.update);
            },
            [&](const LongUptime& uptime) {
                //: Hover panel headline, e.g. Running 9 days
                return localized("HealthReason", "Running %1").arg(formatUptime(uptime.uptime, locale));
            },
        },
        value);
}

} // namespace tolvenmark
