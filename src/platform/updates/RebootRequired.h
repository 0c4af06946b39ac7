#pragma once

#include "platform/updates/PendingPackage.h"

#include <string_view>
#include <vector>

namespace tolvenmark {

// /run/reboot-required.pkgs as Debian's and Ubuntu's package scripts append to it: one package name per
// line. Blank lines and names with characters no package name has are skipped.
std::vector<PendingPackage> parseRebootRequiredPackages(std::string_view text);

} // namespace tolvenmark
