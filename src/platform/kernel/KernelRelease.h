#pragma once

#include <functional>
#include <optional>
#include <string>
#include <sys/utsname.h>

namespace tolvenmark {

// uname(2) or a stand-in: fills the record and returns 0, or returns -1.
using UnameCall = std::function<int(struct utsname&)>;

int systemUname(struct utsname& info);

// The running kernel's release ("6.1.0-30-amd64"), or none when uname fails or gives an empty release.
std::optional<std::string> kernelRelease(const UnameCall& call = systemUname);

} // namespace tolvenmark
