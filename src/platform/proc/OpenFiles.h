#pragma once

#include "platform/FileSystemRoot.h"

#include <functional>
#include <string_view>
#include <sys/types.h>

namespace tolvenmark {

// Whether `pid` holds open a file whose link in /proc/<pid>/fd (below `root`) `matches`: a path, or
// "socket:[12]" and the like. False for a process whose folder cannot be read (another user's, gone).
bool holdsOpenFile(const FileSystemRoot& root, pid_t pid, const std::function<bool(std::string_view)>& matches);

} // namespace tolvenmark
