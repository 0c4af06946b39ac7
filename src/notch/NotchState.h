#pragma once

#include "notch/Hello.h"
#include "records/RestartPayoff.h"
#include "reminders/Reminder.h"

#include <string_view>
#include <variant>

namespace tolvenmark {

// What the notch draws. Resting and glance are collapsed; the other five are expanded.
struct NotchState {
    struct Banner {
        Reminder reminder;
        bool operator==(const Banner&) const = default;
    };
    struct ReminderPanel {
        Reminder reminder;
        bool operator==(const ReminderPanel&) const = default;
    };
    struct Glance {
        Reminder reminder;
        bool operator==(const Glance&) const = default;
    };
    struct HelloCard {
        Hello hello;
        bool operator==(const HelloCard&) const = default;
    };
    struct Payoff {
        RestartPayoff payoff;
        bool operator==(const Payoff&) const = default;
    };
    struct Resting {
        bool operator==(const Resting&) const = default;
    };
    struct HoverPanel {
        bool operator==(const HoverPanel&) const = default;
    };

    std::variant<Resting, Banner, ReminderPanel, Glance, HelloCard, Payoff, HoverPanel> value;

    bool operator==(const NotchState&) const = default;

    template <class Case> bool is() const { return std::holds_alternative<Case>(value); }
    bool isExpanded() const { return !is<Resting>() && !is<Glance>(); }
    // The groups a change between which cross-fades the whole view under Reduce Motion: 0 resting,
    // 1 glance, 2 expanded.
    int group() const { return is<Resting>() ? 0 : is<Glance>() ? 1 : 2; }
    std::string_view name() const;
};

} // namespace tolvenmark
