#pragma once

#include <QLocale>
#include <QString>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace tolvenmark {

// What is wrong with memory right now, as far as a quit suggestion cares.
struct MemoryTrouble {
    struct GrowingSwap {
        std::uint64_t growth = 0; // bytes swap grew
        bool operator==(const GrowingSwap&) const = default;
    };
    struct HeavySwap {
        std::uint64_t used = 0; // bytes of swap in use
        bool operator==(const HeavySwap&) const = default;
    };
    struct CriticalPressure {
        bool operator==(const CriticalPressure&) const = default;
    };
    struct HighPressure {
        bool operator==(const HighPressure&) const = default;
    };

    std::variant<GrowingSwap, HeavySwap, CriticalPressure, HighPressure> value;

    bool operator==(const MemoryTrouble&) const = default;

    template <class Case> bool is() const { return std::holds_alternative<Case>(value); }
    template <class Case> const Case* as() const { return std::get_if<Case>(&value); }

    // Critical or high pressure; the other two are swap troubles.
    bool isPressure() const { return is<CriticalPressure>() || is<HighPressure>(); }

    std::string_view name() const; // "growingSwap", …
    std::string text() const;      // the case with its payload: "heavySwap(used: 5000000000)"

    // Why a restart was suggested, as the restart history stores it: "Swap growing", "Swap at 5.3 GB", …
    QString historyReason(const QLocale& locale = QLocale()) const;
};

} // namespace tolvenmark
