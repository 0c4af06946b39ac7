#pragma once

#include "health/AfterSleep.h"
#include "health/AppMemoryHistory.h"
#include "health/HealthSnapshot.h"
#include "health/PressureHistory.h"
#include "health/SwapHistory.h"
#include "reminders/ReminderDecision.h"
#include "reminders/ReminderRules.h"
#include "reminders/ReminderState.h"
#include "support/Calendar.h"

#include <optional>
#include <string>

namespace tolvenmark {

// The reminder logic as a plain value: decides from one reading whether to remind, and records what came of
// it. It has no clock and reads nothing from the system; the scheduler passes the time and the readings and
// saves `state` after every change.
struct ReminderEngine {
    ReminderRules rules;
    ReminderState state;
    Calendar calendar; // only tells whether two times fall on the same day

    // Whether to remind now, why, or why not yet. Notes the boot (the boot id is absent when unreadable) and
    // may clear the quit watch; changes nothing else.
    ReminderDecision decide(const HealthSnapshot& snapshot, const SwapHistory& swapSamples,
                            const PressureHistory& pressure, const AppMemoryHistory& appMemory,
                            const std::optional<AfterSleep>& afterSleep, Date now,
                            const std::optional<std::string>& bootID);

    // A reminder for `reason` appeared at `now`: starts the quiet time, longer with each showing in a row at
    // one level.
    void didShow(const ReminderReason& reason, Date now);

    // The user chose to restart (or to install the update) while `reason` was current.
    void restartChosen(const ReminderReason& reason, Date now);

    // Replaces any earlier snooze.
    void snooze(const Snooze& snooze);

    // The user left during a tonight snooze: it runs out now.
    void tonightMomentCame(Date now);

    // Starts afresh at a new boot. The kernel's boot id decides when both the stored and the current one
    // are known: the computed boot time moves whenever the wall clock is stepped. Without ids, a boot time
    // more than 60 s after the stored one is a new boot.
    void noteBoot(Date bootTime, const std::optional<std::string>& bootID);

private:
    std::optional<MemoryTrouble> memoryTrouble(const HealthSnapshot& snapshot, const SwapHistory& swapSamples,
                                               const PressureHistory& pressure, Date now);
    std::optional<ReminderReason> plainReason(const HealthSnapshot& snapshot, const SwapHistory& swapSamples,
                                              const PressureHistory& pressure, Date now) const;
    std::optional<ReminderReason> scheduledReason(const HealthSnapshot& snapshot, bool memoryIsFine) const;
    bool remindsAfterSleep(const HealthSnapshot& snapshot, const AfterSleep& afterSleep, Date now) const;
    ReminderDecision holdBack(std::optional<ReminderReason> reason, Date now) const;
    void settleStreak(HealthLevel level, bool counts);
    void markCovered(const ReminderReason& reason, Date now);
    void startCooldown(const ReminderReason& reason, Date now);
};

} // namespace tolvenmark
