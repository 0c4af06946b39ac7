/*
 * Decides for each health reading whether a reminder is shown, held back or stays quiet, and keeps
 * the state that later decisions depend on. decide first checks the boot, so state from an earlier
 * boot is dropped, and then classifies the memory trouble. It then takes the first reason in a
 * fixed order: a quit that didn't help, an app to quit, pressure after a long sleep, a plain
 * threshold reason, and last the schedule. holdBack weighs that reason against the quit watch, the
 * snooze and the cooldown. didShow, restartChosen, snooze and tonightMomentCame update that shared
 * state between readings, and a repeat at the same level lengthens the next cooldown.
 */
#include "reminders/ReminderEngine.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tolvenmark {

namespace {

// Two readings of the boot time differ by the jitter of the two clocks they come from.
constexpr double bootTimeJitter = 60;
// A sleep this long makes pressure that rose meanwhile a sign of its own.
constexpr double longSleep = 14400;

using Reason = ReminderReason;
using Trouble = MemoryTrouble;

// A span that never started has not lasted; otherwise it must have run for at least `span`
// seconds.
bool lasted(const std::optional<Date>& since, Date now, double span) {
    return since && now.since(*since) >= span;
}

} // namespace

ReminderDecision ReminderEngine::decide(const HealthSnapshot& snapshot, const SwapHistory& swapSamples,
                                        const PressureHistory& pressure, const AppMemoryHistory& appMemory,
                                        const std::optional<AfterSleep>& afterSleep, Date now,
                                        const std::optional<std::string>& bootID) {
    // The boot time is the sample time minus uptime. This runs before anything reads state,
    // because a new boot replaces the whole state.
    noteBoot(snapshot.sampledAt - snapshot.uptime, bootID);
    const std::optional<Trouble> trouble = memoryTrouble(snapshot, swapSamples, pressure, now);

    // Heavy swap stays heavy for a while after a quit, so it never says the quit failed.
    if (trouble && !trouble->is<Trouble::HeavySwap>() && state.quitWatch) {
        // memoryTrouble has already cleared the watch if memory is fine, so a watch still present
        // with other trouble means the quit didn't help.
        return holdBack(Reason{Reason::QuitDidntHelp{state.quitWatch->app, *trouble}}, now);
    }

    // A second quit is never suggested while one is still being watched.
    const bool maySuggestQuitting = rules.suggestsQuitting && !state.quitWatch;
    if (trouble && maySuggestQuitting) {
        if (auto culprit = AppCulprit::find(appMemory, rules, trouble->isPressure())) {
            return holdBack(Reason{Reason::QuitApp{std::move(*culprit), *trouble}}, now);
        }
    }

    // Critical pressure is its own reminder, never the after-sleep one.
    const bool isCritical = trouble && trouble->is<Trouble::CriticalPressure>();
    // Sleep also gets its own culprit search; the `true` passed is the flag a pressure trouble
    // would pass.
    if (!isCritical && afterSleep && remindsAfterSleep(snapshot, *afterSleep, now)) {
        std::optional<AppCulprit> culprit;
        if (maySuggestQuitting) {
            culprit = AppCulprit::find(appMemory, rules, true);
        }
        return holdBack(Reason{Reason::PressureAfterSleep{*afterSleep, std::move(culprit)}}, now);
    }

    std::optional<Reason> reason = plainReason(snapshot, swapSamples, pressure, now);
    // The schedule is only a fallback. Memory counts as fine only with no trouble and normal
    // pressure, since yellow pressure that hasn't yet lasted gives no trouble.
    if (!reason) {
        reason = scheduledReason(snapshot, !trouble && snapshot.memoryPressure == MemoryPressure::normal);
    }
    // An empty reason reaches holdBack too, which answers quiet.
    return holdBack(std::move(reason), now);
}

std::optional<MemoryTrouble> ReminderEngine::memoryTrouble(const HealthSnapshot& snapshot,
                                                           const SwapHistory& swapSamples,
                                                           const PressureHistory& pressure, Date now) {
    // The first match wins, in this order: critical, high (only if the rules count it), growing
    // swap, heavy swap. Critical pressure with 8 GB of swap is therefore reported as
    // CriticalPressure.
    if (lasted(pressure.criticalSince, now, rules.sustainedPressure)) {
        return Trouble{Trouble::CriticalPressure{}};
    }
    if (rules.countsHighPressure && lasted(pressure.warningSince, now, rules.sustainedPressure)) {
        return Trouble{Trouble::HighPressure{}};
    }
    if (const auto growth = swapSamples.growth(rules.swapGrowthSpan); growth && *growth >= rules.swapGrowth) {
        return Trouble{Trouble::GrowingSwap{*growth}};
    }
    if (snapshot.swapUsed >= rules.swapUsed) {
        // Heavy swap ends a watch only once its period has passed, so a fresh quit is still given
        // time to help.
        if (state.quitWatch && now >= state.quitWatch->since + rules.quitWatch) {
            state.quitWatch.reset();
        }
        return Trouble{Trouble::HeavySwap{snapshot.swapUsed}};
    }
    // Memory is fine: whatever was quit, it helped.
    state.quitWatch.reset();
    return std::nullopt;
}

bool ReminderEngine::remindsAfterSleep(const HealthSnapshot& snapshot, const AfterSleep& afterSleep, Date now) const {
    // A reminder needs all of these: a sleep of at least 14400 s (slept 22:00, woke 07:00 is 9
    // hours), pressure normal before and not after, pressure still raised now, the reading within
    // afterSleepWindow of waking, and no such reminder earlier on the same calendar day.
    return afterSleep.wokeAt.since(afterSleep.sleptAt) >= longSleep &&
           afterSleep.pressureBefore == MemoryPressure::normal && afterSleep.pressureAfter != MemoryPressure::normal &&
           snapshot.memoryPressure != MemoryPressure::normal && now < afterSleep.wokeAt + rules.afterSleepWindow &&
           (!state.afterSleepReminded || calendar.day(*state.afterSleepReminded) != calendar.day(now));
}

std::optional<ReminderReason> ReminderEngine::plainReason(const HealthSnapshot& snapshot,
                                                          const SwapHistory& swapSamples,
                                                          const PressureHistory& pressure, Date now) const {
    // This follows the same order as memoryTrouble but adds uptime floors: pressureUptime for high
    // pressure and swapUptime for both swap reasons. Critical pressure has no floor.
    if (lasted(pressure.criticalSince, now, rules.sustainedPressure)) {
        return Reason{Reason::CriticalPressure{}};
    }
    if (rules.countsHighPressure && snapshot.uptime >= rules.pressureUptime &&
        lasted(pressure.warningSince, now, rules.sustainedPressure)) {
        return Reason{Reason::HighPressure{snapshot.uptime}};
    }
    if (snapshot.uptime >= rules.swapUptime) {
        if (const auto growth = swapSamples.growth(rules.swapGrowthSpan); growth && *growth >= rules.swapGrowth) {
            return Reason{Reason::GrowingSwap{*growth, snapshot.uptime}};
        }
        if (snapshot.swapUsed >= rules.swapUsed) {
            return Reason{Reason::HeavySwap{snapshot.swapUsed, snapshot.uptime}};
        }
    }
    if (snapshot.knownBug) {
        const std::optional<double> warning = snapshot.knownBugWarning();
        // Each warning point reminds once: the current warning must exceed the point markCovered
        // stored after the last shown known-bug reminder.
        if (warning && (!state.knownBugWarned || *warning > *state.knownBugWarned)) {
            return Reason{Reason::KnownBug{*snapshot.knownBug, snapshot.awake}};
        }
    }
    if (snapshot.pendingUpdate && snapshot.uptime >= rules.updateUptime) {
        return Reason{Reason::UpdateWaiting{*snapshot.pendingUpdate, snapshot.uptime}};
    }
    return std::nullopt;
}

std::optional<ReminderReason> ReminderEngine::scheduledReason(const HealthSnapshot& snapshot, bool memoryIsFine) const {
    // The negated comparison also rejects zero, negative and NaN schedules.
    if (!rules.schedule || !(*rules.schedule > 0)) {
        return std::nullopt;
    }
    // due is the last whole multiple of the schedule that uptime has passed. A schedule of 10 days
    // at 23 days of uptime gives 20 days, offered once because scheduleReminded then holds 20
    // days.
    const double due = std::floor(snapshot.uptime / *rules.schedule) * *rules.schedule;
    if (due > 0 && (!state.scheduleReminded || due > *state.scheduleReminded)) {
        return Reason{Reason::Scheduled{due, snapshot.uptime, memoryIsFine}};
    }
    return std::nullopt;
}

ReminderDecision ReminderEngine::holdBack(std::optional<ReminderReason> reason, Date now) const {
    using Hold = ReminderDecision::Hold;
    if (!reason) {
        return ReminderDecision::quiet();
    }
    const bool quitDidntHelp = reason->is<Reason::QuitDidntHelp>();
    // A QuitDidntHelp reason waits until the watch period ends, and that end is reported as its
    // until.
    if (quitDidntHelp && state.quitWatch && now < state.quitWatch->since + rules.quitWatch) {
        return ReminderDecision::held(std::move(*reason), Hold::quitWatch, state.quitWatch->since + rules.quitWatch);
    }
    // A snooze holds everything except critical reasons.
    if (state.snooze && now < state.snooze->until && !reason->isCritical()) {
        return ReminderDecision::held(std::move(*reason), Hold::snooze, state.snooze->until);
    }
    // QuitDidntHelp skips the cooldown and is shown at once.
    if (quitDidntHelp) {
        return ReminderDecision::show(std::move(*reason));
    }
    // The user asked to be reminded later, and later has come.
    const bool snoozeRanOutUnshown =
        state.snooze && state.snooze->until <= now && (!state.lastShownAt || *state.lastShownAt <= state.snooze->since);
    // The cooldown holds only a reason at or below the last shown level, so a worse level breaks
    // through. It does not apply when a snooze ran out with nothing shown since the snooze began.
    if (!snoozeRanOutUnshown && state.cooldownUntil && now < *state.cooldownUntil && state.lastLevel &&
        *state.lastLevel >= reason->level()) {
        return ReminderDecision::held(std::move(*reason), Hold::cooldown, *state.cooldownUntil);
    }
    return ReminderDecision::show(std::move(*reason));
}

void ReminderEngine::didShow(const ReminderReason& reason, Date now) {
    // The streak is settled before startCooldown, so the new streak sets this reminder's quiet
    // time.
    settleStreak(reason.level(), true);
    if (state.snooze && state.snooze->until <= now) {
        state.snooze.reset();
    }
    if (reason.is<Reason::QuitDidntHelp>()) {
        state.quitWatch.reset();
    }
    markCovered(reason, now);
    startCooldown(reason, now);
}

void ReminderEngine::restartChosen(const ReminderReason& reason, Date now) {
    // A chosen restart keeps the streak at the same level without raising it, and zeroes it on a
    // level change.
    settleStreak(reason.level(), false);
    markCovered(reason, now);
    startCooldown(reason, now);
}

void ReminderEngine::snooze(const Snooze& snooze) {
    // A scheduled reminder snoozed during its quiet time comes back after the snooze.
    if (state.lastLevel == HealthLevel::green && state.cooldownUntil && snooze.since < *state.cooldownUntil) {
        // Clearing it lets scheduledReason offer the same due multiple again once the snooze
        // allows.
        state.scheduleReminded.reset();
    }
    state.snooze = snooze;
}

void ReminderEngine::tonightMomentCame(Date now) {
    // This only ever brings the end forward: a snooze whose moment has come ends now, and a later
    // holdBack no longer holds for it.
    if (state.snooze && state.snooze->until > now && state.snooze->momentFrom && *state.snooze->momentFrom <= now) {
        state.snooze->until = now;
    }
}

void ReminderEngine::settleStreak(HealthLevel level, bool counts) {
    // The first level, or a changed one, starts the streak over.
    if (!state.lastLevel || *state.lastLevel != level) {
        state.streak = 0;
        return;
    }
    const bool snoozedSinceLastShown =
        state.snooze && (!state.lastShownAt || *state.lastShownAt <= state.snooze->since);
    // The streak grows only for a shown reminder with no snooze since the last one, and it stops
    // at the int64 maximum.
    if (counts && !snoozedSinceLastShown && state.streak < std::numeric_limits<std::int64_t>::max()) {
        ++state.streak;
    }
}

void ReminderEngine::markCovered(const ReminderReason& reason, Date now) {
    // Each record marks which instance is covered, so scheduledReason, remindsAfterSleep and
    // plainReason do not offer it again.
    if (const auto* scheduled = reason.as<Reason::Scheduled>()) {
        state.scheduleReminded = scheduled->due;
    } else if (reason.is<Reason::PressureAfterSleep>()) {
        state.afterSleepReminded = now;
    } else if (const auto* bug = reason.as<Reason::KnownBug>()) {
        const std::vector<double>& warnings = bug->bug.warnings;
        // This takes the last point in the list that the awake time has reached. If no point is
        // reached, the stored one stays.
        const auto reached =
            std::find_if(warnings.rbegin(), warnings.rend(), [&](double point) { return bug->awake >= point; });
        if (reached != warnings.rend()) {
            state.knownBugWarned = *reached;
        }
    }
}

void ReminderEngine::startCooldown(const ReminderReason& reason, Date now) {
    state.lastShownAt = now;
    state.lastLevel = reason.level();
    // A stored negative streak must not shorten the base quiet time.
    const double factor = std::pow(2.0, static_cast<double>(std::max<std::int64_t>(state.streak, 0)));
    // The factor is 2^streak: a 4-hour cooldown with streak 2 gives 16 hours. The result is capped
    // at longestCooldown, which min still picks even when the factor becomes infinite.
    state.cooldownUntil = now + std::min(rules.longestCooldown, factor * rules.cooldown);
}

void ReminderEngine::noteBoot(Date bootTime, const std::optional<std::string>& bootID) {
    // The first reading only records the boot.
    if (!state.bootedAt) {
        state.bootedAt = bootTime;
        state.bootID = bootID;
        return;
    }
    // With both ids known, the ids decide. Otherwise only a boot time more than 60 s later counts
    // as a new boot; an earlier one does not.
    const bool newBoot =
        state.bootID && bootID ? *state.bootID != *bootID : bootTime.since(*state.bootedAt) > bootTimeJitter;
    if (newBoot) {
        // The fresh state drops the snooze, cooldown, streak, quit watch and every covered marker.
        state = ReminderState{};
        state.bootedAt = bootTime;
        state.bootID = bootID;
    } else if (!state.bootID && bootID) {
        // The same boot, first seen with its id readable.
        state.bootID = bootID;
    }
}

} // namespace tolvenmark
