#pragma once

#include "reminders/ReminderReason.h"
#include "support/Date.h"

#include <string>
#include <string_view>
#include <variant>

namespace tolvenmark {

// What the engine decided for one reading.
struct ReminderDecision {
    // Why a due reminder waits.
    enum class Hold { cooldown, snooze, quitWatch };

    struct Held {
        ReminderReason reason;
        Hold hold = Hold::cooldown;
        Date until;
        bool operator==(const Held&) const = default;
    };
    struct Show {
        ReminderReason reason;
        bool operator==(const Show&) const = default;
    };
    struct Quiet {
        bool operator==(const Quiet&) const = default;
    };

    std::variant<Held, Show, Quiet> value = Quiet{};

    bool operator==(const ReminderDecision&) const = default;

    static ReminderDecision held(ReminderReason reason, Hold hold, Date until) {
        return ReminderDecision{Held{std::move(reason), hold, until}};
    }
    static ReminderDecision show(ReminderReason reason) { return ReminderDecision{Show{std::move(reason)}}; }
    static ReminderDecision quiet() { return ReminderDecision{Quiet{}}; }

    template <class Case> bool is() const { return std::holds_alternative<Case>(value); }
    template <class Case> const Case* as() const { return std::get_if<Case>(&value); }

    // The reason of a shown or held reminder; none when quiet.
    const ReminderReason* reason() const;

    // The case with its values, for the log: "held(heavySwap(used: …), hold: cooldown, until: 2024-01-15 19:00:00
    // +0000)".
    std::string text() const;
};

std::string_view name(ReminderDecision::Hold hold);

} // namespace tolvenmark
