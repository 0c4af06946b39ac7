#pragma once

#include "records/Boot.h"
#include "records/RestartReading.h"

#include <QString>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace tolvenmark {

// One restart: the boot that followed it, how it came about, and the readings before and after it.
struct RestartRecord {
    // How the restart came about; the cases are the alternatives of `value`, in their fixed order.
    struct Kind {
        // The user chose it here, at most an hour before the previous boot's last reading.
        struct Suggested {
            std::optional<QString> reason;
            bool operator==(const Suggested&) const = default;
        };
        // No such choice, and the machine was off for longer than ten minutes.
        struct StartedUp {
            double offFor = 0; // seconds from the last reading to the new boot
            bool operator==(const StartedUp&) const = default;
        };
        struct Restarted {
            bool operator==(const Restarted&) const = default;
        };

        std::variant<Suggested, StartedUp, Restarted> value;

        bool operator==(const Kind&) const = default;
        template <class Case> bool is() const { return std::holds_alternative<Case>(value); }
        template <class Case> const Case* as() const { return std::get_if<Case>(&value); }
        std::string_view name() const;
        std::string text() const; // the case with its payload, for the log
    };

    // The reading after the restart, or why there is none.
    struct After {
        // The first reading of the new boot between 900 and 3600 s of uptime.
        struct Read {
            RestartReading reading;
            bool operator==(const Read&) const = default;
        };
        // No reading of the new boot has reached 900 s yet.
        struct Pending {
            bool operator==(const Pending&) const = default;
        };
        // The first reading at 900 s or later came after 3600 s.
        struct Missed {
            bool operator==(const Missed&) const = default;
        };

        std::variant<Read, Pending, Missed> value;

        bool operator==(const After&) const = default;
        template <class Case> bool is() const { return std::holds_alternative<Case>(value); }
        template <class Case> const Case* as() const { return std::get_if<Case>(&value); }
        std::string_view name() const;
        std::string text() const;
    };

    Boot boot;
    Kind kind;
    RestartReading before; // the last reading of the previous boot
    After after;

    bool operator==(const RestartRecord&) const = default;

    // Records are told apart by the boot that followed the restart.
    const std::string& id() const { return boot.id; }
};

} // namespace tolvenmark
