#pragma once

#include "notch/NotchState.h"
#include "panel/kit/Motion.h"
#include "reminders/ReminderStyle.h"

#include <optional>

namespace tolvenmark {

class NotchTuning;

// What the notch shows, from what its presenters show and whether the pointer opened it; first match wins: a
// reminder in the user's style (a glance opens into the reminder panel while expanded), the after-restart
// banner, the hello, then the hover panel while expanded, else the resting line.
struct NotchShown {
    std::optional<Reminder> reminder;
    std::optional<RestartPayoff> payoff;
    std::optional<Hello> hello;
    ReminderStyle style = ReminderStyle::banner;
    bool isExpanded = false;
};

NotchState desiredNotchState(const NotchShown& shown);

// How a change of state moves: under Reduce Motion always the 0.2 s ease; else by whether the shown item
// changed and whether the notch folds up: open, close, drop (an item comes) or shrink (an item goes).
Motion notchAnimation(const NotchState& from, const NotchState& to, const NotchTuning& tuning, bool reducesMotion);

// The two questions behind the animation, exposed for their own tests.
bool isCollapsing(const NotchState& from, const NotchState& to);
bool itemChanged(const NotchState& from, const NotchState& to);

} // namespace tolvenmark
