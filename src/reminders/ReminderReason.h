#pragma once

#include "health/AfterSleep.h"
#include "health/HealthLevel.h"
#include "health/KnownBug.h"
#include "reminders/AppCulprit.h"
#include "reminders/MemoryTrouble.h"

#include <QLocale>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace tolvenmark {

// Why a reminder is due. The cases are the alternatives of `value`, in their fixed order:
//   ReminderReason r{ReminderReason::HeavySwap{5'000'000'000, 300'000}};
//   if (const auto* swap = r.as<ReminderReason::HeavySwap>()) { … swap->used … }
struct ReminderReason {
    struct QuitApp {
        AppCulprit culprit;
        MemoryTrouble trouble;
        bool operator==(const QuitApp&) const = default;
    };
    struct QuitDidntHelp {
        QString app; // the name of the app that was quit
        MemoryTrouble trouble;
        bool operator==(const QuitDidntHelp&) const = default;
    };
    struct HighPressure {
        double uptime = 0;
        bool operator==(const HighPressure&) const = default;
    };
    struct GrowingSwap {
        std::uint64_t growth = 0;
        double uptime = 0;
        bool operator==(const GrowingSwap&) const = default;
    };
    struct HeavySwap {
        std::uint64_t used = 0;
        double uptime = 0;
        bool operator==(const HeavySwap&) const = default;
    };
    struct KnownBug {
        tolvenmark::KnownBug bug;
        double awake = 0;
        bool operator==(const KnownBug&) const = default;
    };
    struct UpdateWaiting {
        QString update; // "macOS 27.1", as the pending-update reader names it
        double uptime = 0;
        bool operator==(const UpdateWaiting&) const = default;
    };
    struct PressureAfterSleep {
        AfterSleep afterSleep;
        std::optional<AppCulprit> culprit;
        bool operator==(const PressureAfterSleep&) const = default;
    };
    struct Scheduled {
        double due = 0; // the uptime multiple of the schedule this reminder covers
        double uptime = 0;
        bool memoryIsFine = false;
        bool operator==(const Scheduled&) const = default;
    };
    struct CriticalPressure {
        bool operator==(const CriticalPressure&) const = default;
    };

    std::variant<QuitApp, QuitDidntHelp, HighPressure, GrowingSwap, HeavySwap, KnownBug, UpdateWaiting,
                 PressureAfterSleep, Scheduled, CriticalPressure>
        value;

    bool operator==(const ReminderReason&) const = default;

    template <class Case> bool is() const { return std::holds_alternative<Case>(value); }
    template <class Case> const Case* as() const { return std::get_if<Case>(&value); }

    HealthLevel level() const;

    // Critical pressure, directly or as the trouble of a quit reason: no snooze holds it back.
    bool isCritical() const;

    // The app the reminder names, for a quit suggestion or an after-sleep reminder with a culprit.
    const AppCulprit* culprit() const;

    std::string_view name() const; // "quitApp", …
    std::string text() const;      // the case with its payload, for the log

    // Why a restart was suggested, as the restart history stores it. Computed once, when the restart is
    // chosen: a later change of language leaves stored reasons as they were.
    QString historyReason(const QLocale& locale = QLocale()) const;
};

} // namespace tolvenmark
