#include "reminders/BusySignals.h"

#include <algorithm>

namespace tolvenmark {

namespace {

void addOnce(std::vector<BusyReason>& reasons, BusyReason reason) {
    if (std::ranges::find(reasons, reason) == reasons.end()) {
        reasons.push_back(std::move(reason));
    }
}

} // namespace

const std::set<std::string> BusySignals::displayAssertionTypes{"PreventUserIdleDisplaySleep",
                                                               "NoDisplaySleepAssertion"};

std::string BusyReason::description() const {
    if (const auto* display = std::get_if<DisplayKeptAwake>(&value)) {
        return display->by + " keeps the display awake";
    }
    if (const auto* microphone = std::get_if<Microphone>(&value)) {
        return microphone->by + " is using the mic";
    }
    return "a camera is on";
}

std::vector<BusyReason> BusySignals::reasons() const {
    std::vector<BusyReason> found;
    const auto appOf = [this](std::int32_t pid) { return readers.app ? readers.app(pid) : std::nullopt; };
    if (checksDisplayAwake && readers.displayAssertions) {
        for (const DisplayAssertion& assertion : readers.displayAssertions()) {
            if (ignoredApps.contains(assertion.processName)) {
                continue;
            }
            const auto app = appOf(assertion.pid);
            if (app && app->bundleID && ignoredApps.contains(*app->bundleID)) {
                continue;
            }
            addOnce(found, BusyReason::displayKeptAwake(app ? app->name : assertion.processName));
        }
    }
    if (checksMicrophone && readers.microphoneUsers) {
        for (const std::int32_t pid : readers.microphoneUsers()) {
            const auto app = appOf(pid);
            addOnce(found, BusyReason::microphone(app ? app->name : "Process " + std::to_string(pid)));
        }
    }
    if (checksCamera && readers.isCameraOn && readers.isCameraOn()) {
        addOnce(found, BusyReason::camera());
    }
    return found;
}

std::vector<DisplayAssertion> BusySignals::displayAssertionsIn(const AssertionsByProcess& assertions) {
    std::vector<DisplayAssertion> found;
    // The map runs by pid, ascending; each holder's assertions keep their order.
    for (const auto& [pid, held] : assertions) {
        for (const PowerAssertion& assertion : held) {
            const bool keepsDisplay = displayAssertionTypes.contains(assertion.type.toStdString());
            if (keepsDisplay && assertion.level.value_or(1) != 0) {
                found.push_back(DisplayAssertion{pid, assertion.processName.toStdString()});
            }
        }
    }
    return found;
}

} // namespace tolvenmark
