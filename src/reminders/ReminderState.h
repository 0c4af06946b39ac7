#pragma once

#include "health/HealthLevel.h"
#include "reminders/QuitWatch.h"
#include "reminders/Snooze.h"
#include "support/Date.h"
#include "support/JsonCodec.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tolvenmark {

class UserDefaults;

// The reminder engine's memory across readings and launches. An empty state has every optional absent and
// a streak of 0.
struct ReminderState {
    std::optional<Date> bootedAt;      // the boot time this state belongs to
    std::optional<std::string> bootID; // the kernel's id of that boot, when it was readable
    std::optional<Date> lastShownAt;   // a reminder last shown, or a restart last chosen
    std::optional<Date> cooldownUntil;
    std::optional<HealthLevel> lastLevel; // of the reminder last shown or acted on
    std::int64_t streak = 0;              // showings in a row at the same level; the quiet time doubles with each
    std::optional<Snooze> snooze;         // kept after it ran out until something replaces or clears it
    std::optional<QuitWatch> quitWatch;
    std::optional<double> knownBugWarned;   // warning point (seconds awake) a reminder already covered
    std::optional<double> scheduleReminded; // uptime multiple of the schedule a reminder already covered
    std::optional<Date> afterSleepReminded; // when the last after-sleep reminder was shown

    bool operator==(const ReminderState&) const = default;
};

inline constexpr std::string_view reminderStateKey = "ReminderState";

// The stored object: dates as numbers, "streak" always written, absent optionals left out, the level as a
// one-key case object. The boot id goes under "bootSessionID", a key beyond those the form lists: readers that
// do not know it ignore it, and a value of the wrong type there reads as no id rather than costing the state.
json::Json encodeReminderState(const ReminderState& state);
ReminderState decodeReminderState(const json::Json& value); // throws json::DecodingError or a json error

// The state stored under "ReminderState" as the UTF-8 bytes of its JSON. A missing key, a value that is not
// data or any decoding error gives an empty state, silently: the stored value stays until the next save.
ReminderState loadReminderState(const UserDefaults& defaults);
// A state that cannot be written as it is (a time that is not finite) is logged and not saved.
void saveReminderState(UserDefaults& defaults, const ReminderState& state);

} // namespace tolvenmark
