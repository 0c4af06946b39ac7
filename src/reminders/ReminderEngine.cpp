#include "reminders/ReminderEngine.h"

namespace tolvenmark {

namespace {

// Two readings of the boot time differ by the jitter of the two clocks they come from.
constexpr double bootTimeJitter = 60;

} // namespace

void ReminderEngine::noteBoot(Date bootTime, const std::optional<std::string>& bootID) {
    if (!state.bootedAt) {
        state.bootedAt = bootTime;
        state.bootID = bootID;
        return;
    }
    const bool newBoot =
        state.bootID && bootID ? *state.bootID != *bootID : bootTime.since(*state.bootedAt) > bootTimeJitter;
    if (newBoot) {
        state = ReminderState{};
        state.bootedAt = bootTime;
        state.bootID = bootID;
    } else if (!state.bootID && bootID) {
        // The same boot, first seen with its id readable.
        state.bootID = bootID;
    }
}

} // namespace tolvenmark
