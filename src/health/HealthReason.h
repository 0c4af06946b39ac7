#pragma once

#include "health/KnownBug.h"

#include <QLocale>
#include <QString>
#include <cstdint>
#include <string_view>
#include <variant>

namespace tolvenmark {

// Why the level is not green. The cases, in their order of precedence, are the alternatives of `value`:
//   HealthReason r{HealthReason::HeavySwap{5'000'000'000}};
//   if (const auto* swap = r.as<HealthReason::HeavySwap>()) { … swap->swapUsed … }
// Never stored.
struct HealthReason {
    struct CriticalPressure {
        bool operator==(const CriticalPressure&) const = default;
    };
    struct HighPressure {
        bool operator==(const HighPressure&) const = default;
    };
    struct HeavySwap {
        std::uint64_t swapUsed = 0;
        bool operator==(const HeavySwap&) const = default;
    };
    struct KnownBug {
        tolvenmark::KnownBug bug;
        double awake = 0;
        bool operator==(const KnownBug&) const = default;
    };
    struct UpdateWaiting {
        QString update; // "macOS 27.1", as the pending-update reader names it
        bool operator==(const UpdateWaiting&) const = default;
    };
    struct LongUptime {
        double uptime = 0;
        bool operator==(const LongUptime&) const = default;
    };

    std::variant<CriticalPressure, HighPressure, HeavySwap, KnownBug, UpdateWaiting, LongUptime> value;

    bool operator==(const HealthReason&) const = default;

    template <class Case> bool is() const { return std::holds_alternative<Case>(value); }
    template <class Case> const Case* as() const { return std::get_if<Case>(&value); }

    // "criticalPressure", "heavySwap", …
    std::string_view name() const;

    // One line for the hover panel: "Memory pressure red", "Swap at 5.3 GB", "Running 9 days", …
    QString headline(const QLocale& locale = QLocale()) const;
};

} // namespace tolvenmark
