#pragma once

#include "health/KnownBug.h"
#include "health/MacOSVersion.h"

#include <optional>

namespace tolvenmark {

struct OsRelease;

// The running system's macOS version: present only when the system is macOS, which no os-release this
// program reads on Linux claims to be. Another system's version numbers never stand in for one, since the
// known-defect table is about macOS releases alone.
std::optional<MacOSVersion> macOSVersionOf(const OsRelease& release);

// macOSVersionOf the machine's own os-release; none when it cannot be read.
std::optional<MacOSVersion> runningMacOSVersion();

// The known defect of the running system, resolved against the full table; none without a macOS version.
std::optional<KnownBug> knownBugFor(const std::optional<MacOSVersion>& version);

} // namespace tolvenmark
