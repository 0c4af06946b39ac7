#pragma once

#include "reminders/QuitTarget.h"

#include <QString>
#include <array>
#include <optional>
#include <string_view>
#include <variant>

namespace tolvenmark {

// Which statistic a reminder's graphic emphasises.
enum class ReminderSignal { pressure, swap, uptime, awake };

inline constexpr std::array<ReminderSignal, 4> allReminderSignals{ReminderSignal::pressure, ReminderSignal::swap,
                                                                  ReminderSignal::uptime, ReminderSignal::awake};

std::string_view name(ReminderSignal signal);

// The short pair the glance style shows: "Swap", "Growing".
struct ReminderSummary {
    QString topic;
    QString state;

    bool operator==(const ReminderSummary&) const = default;
};

// The pending system update a reminder offers to install.
struct UpdateOffer {
    // The reminder is about the pending update itself.
    struct Suggested {
        QString update; // its display name, "Debian 12.5"
        bool operator==(const Suggested&) const = default;
    };
    // Another reminder that offers the pending update too.
    struct Instead {
        QString update;
        bool operator==(const Instead&) const = default;
    };

    std::variant<Suggested, Instead> value;

    bool operator==(const UpdateOffer&) const = default;

    static UpdateOffer suggested(QString update) { return UpdateOffer{Suggested{std::move(update)}}; }
    static UpdateOffer instead(QString update) { return UpdateOffer{Instead{std::move(update)}}; }

    template <class Case> bool is() const { return std::holds_alternative<Case>(value); }

    const QString& update() const;
    std::string_view name() const; // "suggested", "instead"
};

// One reminder as the surfaces show it.
struct Reminder {
    QString headline; // "Swap at 6 GB"
    QString line;     // as a rule the evidence, one space, then what to do
    ReminderSummary summary;
    ReminderSignal signal = ReminderSignal::pressure;
    std::optional<QuitTarget> appToQuit;
    bool isAboutMemory = false; // pressure, swap, an app or the display server
    std::optional<UpdateOffer> update;

    bool operator==(const Reminder&) const = default;

    // What a screen reader announces when the reminder appears.
    QString accessibilityLabel() const;
};

} // namespace tolvenmark
