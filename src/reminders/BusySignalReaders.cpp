/*
 * Supplies the platform readers behind BusySignals: display assertions taken from the session's
 * power assertions, the pids using the microphone, whether a camera is on, and the app behind a
 * pid. system() bundles them into one Readers whose copies share a single running-apps lookup and
 * a single microphone reader. The static read* functions instead build a new reader on each call.
 */
#include "platform/media/CameraUse.h"
#include "platform/media/MicrophoneUsers.h"
#include "platform/proc/RegularApps.h"
#include "platform/proc/RunningApps.h"
#include "platform/session/AssertionReader.h"
#include "reminders/BusySignals.h"

#include <chrono>
#include <memory>

namespace tolvenmark {

namespace {

// logind and the desktop's session manager are asked in two rounds: together they stay within the 250 ms
// a reader on the main thread may take.
constexpr std::chrono::milliseconds assertionRound{120};

// A pid whose lookup fails or gives an empty name has no owning app, so callers fall back to the
// process name or to "Process <pid>".
std::optional<OwningApp> owningApp(const RunningApps& apps, std::int32_t pid) {
    auto named = appNameOf(apps, pid);
    if (!named || named->name.empty()) {
        return std::nullopt;
    }
    return OwningApp{std::move(named->name), std::move(named->id)};
}

} // namespace

BusySignals::Readers BusySignals::Readers::system() {
    // Held through a shared pointer so every copy of the Readers, including those captured by
    // reader threads, uses and keeps alive the same lookup.
    auto apps = std::make_shared<RunningApps>();
    const MicrophoneUsers microphone;
    return Readers{
        &BusySignals::readDisplayAssertions,
        [microphone] { return microphone.read().value_or(std::vector<std::int32_t>{}); },
        &BusySignals::readIsCameraOn,
        [apps](std::int32_t pid) { return owningApp(*apps, pid); },
    };
}

std::vector<DisplayAssertion> BusySignals::readDisplayAssertions() {
    AssertionSources sources;
    sources.timeout = assertionRound;
    return displayAssertionsIn(readAssertionsByProcess(sources));
}

std::vector<std::int32_t> BusySignals::readMicrophoneUsers() {
    return MicrophoneUsers().read().value_or(std::vector<std::int32_t>{});
}

bool BusySignals::readIsCameraOn() {
    return tolvenmark::readIsCameraOn();
}

std::optional<OwningApp> BusySignals::readOwningApp(std::int32_t pid) {
    // Builds a fresh RunningApps on each call, so nothing is shared between lookups.
    return owningApp(RunningApps(), pid);
}

} // namespace tolvenmark
