#pragma once

#include "platform/updates/PendingPackage.h"

#include <compare>
#include <optional>
#include <string>
#include <string_view>

namespace tolvenmark {

// The kernel release (as uname -r gives it) that a package installs, or none when it is no kernel or its
// release cannot be told: Debian and Ubuntu name it in the package ("linux-image-6.1.0-30-amd64"); Fedora's
// "kernel"/"kernel-core" carry it as version and architecture ("6.12.9-200.fc41" on "x86_64").
std::optional<std::string> kernelReleaseOf(const PendingPackage& package);

// Orders kernel releases as versions: runs of digits by their value, everything else by character, so
// 6.1.0-30-amd64 is after 6.1.0-9-amd64.
std::strong_ordering compareReleases(std::string_view a, std::string_view b);

} // namespace tolvenmark
