/*
 * Maps an os-release to a macOS version and looks up its known defect. Any release whose id is not
 * "macos" gets no version, and so no known defect.
 */
#include "health/RunningSystem.h"

#include "platform/kernel/OsRelease.h"

namespace tolvenmark {

std::optional<MacOSVersion> macOSVersionOf(const OsRelease& release) {
    if (release.id != "macos") {
        return std::nullopt;
    }
    return MacOSVersion{release.major, release.minor, release.patch};
}

std::optional<MacOSVersion> runningMacOSVersion() {
    const auto release = readOsRelease();
    if (!release) {
        return std::nullopt;
    }
    return macOSVersionOf(*release);
}

// Resolves against the full table KnownBug::all(); without a version there is nothing to look up.
std::optional<KnownBug> knownBugFor(const std::optional<MacOSVersion>& version) {
    if (!version) {
        return std::nullopt;
    }
    return KnownBug::current(*version, KnownBug::all());
}

} // namespace tolvenmark
