/*
 * Turns the readers' raw answers into BusyReasons. reasons() starts one bounded call for each
 * enabled sign, then collects them in a fixed order against one shared deadline, dropping
 * duplicates. displayAssertionsIn filters the session's power assertions down to the ones that
 * keep the display awake. description() renders a reason for the log.
 */
#include "reminders/BusySignals.h"

#include "support/BoundedWait.h"
#include "support/Log.h"

#include <algorithm>
#include <array>

namespace tolvenmark {

namespace {

// A linear search keeps each reason where it was first seen, so the result follows the order of
// first sightings.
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
    // Camera is the only alternative left after the two checks above.
    return "a camera is on";
}

std::vector<BusyReason> BusySignals::reasons() const {
    using Found = std::vector<BusyReason>;
    struct Sign {
        const char* name; // for the log
        std::optional<BoundedCall<Found>> call;
    };
    // Each call owns copies of what it reads: one that overruns the bound may outlive this check.
    std::array<Sign, 3> signs{Sign{"display assertions", {}}, Sign{"microphone users", {}}, Sign{"camera", {}}};
    // A sign is read only when it is enabled and has a reader; otherwise its slot stays empty and
    // the collecting loop skips it.
    if (checksDisplayAwake && readers.displayAssertions) {
        signs[0].call.emplace([readers = readers, ignoredApps = ignoredApps] {
            Found found;
            for (const DisplayAssertion& assertion : readers.displayAssertions()) {
                // The process name is tested first, so an ignored holder costs no app lookup; the
                // app ID is tested only when a lookup yields one.
                if (ignoredApps.contains(assertion.processName)) {
                    continue;
                }
                const auto app = readers.app ? readers.app(assertion.pid) : std::nullopt;
                if (app && app->bundleID && ignoredApps.contains(*app->bundleID)) {
                    continue;
                }
                // Named by its app when the lookup succeeds, otherwise by the holder's process
                // name; two assertions from one app collapse into one reason.
                addOnce(found, BusyReason::displayKeptAwake(app ? app->name : assertion.processName));
            }
            return found;
        });
    }
    if (checksMicrophone && readers.microphoneUsers) {
        signs[1].call.emplace([readers = readers] {
            Found found;
            for (const std::int32_t pid : readers.microphoneUsers()) {
                const auto app = readers.app ? readers.app(pid) : std::nullopt;
                // For example, pid 4312 with no known app becomes "Process 4312 is using the mic".
                addOnce(found, BusyReason::microphone(app ? app->name : "Process " + std::to_string(pid)));
            }
            return found;
        });
    }
    if (checksCamera && readers.isCameraOn) {
        signs[2].call.emplace(
            [isCameraOn = readers.isCameraOn] { return isCameraOn() ? Found{BusyReason::camera()} : Found{}; });
    }

    // One deadline for all signs: the calls already run concurrently, so waiting on them in turn
    // costs at most the bound in total, not per sign.
    const auto deadline = std::chrono::steady_clock::now() + readers.bound;
    Found found;
    for (Sign& sign : signs) {
        if (!sign.call) {
            continue;
        }
        const auto read = sign.call->waitUntil(deadline);
        // A sign that overruns gives nothing here while the others still count.
        if (!read) {
            qCDebug(logReminders, "Busy check: %s not read in time", sign.name);
        }
        for (const BusyReason& reason : read.value_or(Found{})) {
            addOnce(found, reason);
        }
    }
    return found;
}

std::vector<DisplayAssertion> BusySignals::displayAssertionsIn(const AssertionsByProcess& assertions) {
    std::vector<DisplayAssertion> found;
    // The map runs by pid, ascending; each holder's assertions keep their order.
    for (const auto& [pid, held] : assertions) {
        for (const PowerAssertion& assertion : held) {
            const bool keepsDisplay = displayAssertionTypes.contains(assertion.type.toStdString());
            // A missing level counts as held; only an explicit 0 marks the assertion released and
            // drops it.
            if (keepsDisplay && assertion.level.value_or(1) != 0) {
                found.push_back(DisplayAssertion{pid, assertion.processName.toStdString()});
            }
        }
    }
    return found;
}

} // namespace tolvenmark
