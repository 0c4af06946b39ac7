#pragma once

#include "platform/FileSystemRoot.h"

#include <optional>
#include <string>
#include <string_view>

namespace tolvenmark {

// The kernel that replaced the running one under it: when the running release's module folder
// (/usr/lib/modules/<release>, or /lib/modules/<release> where /lib is not merged into /usr) is gone while
// another kernel's is installed, the newest release among those installed. Any distribution's upgrade that
// replaces the kernel in place leaves this sign. A folder counts as an installed kernel only with its
// modules.dep, which depmod writes at install; folders a removed kernel left behind lack it. None when the
// running release is unknown.
std::optional<std::string> replacingKernel(const FileSystemRoot& root, std::string_view runningRelease);

} // namespace tolvenmark
