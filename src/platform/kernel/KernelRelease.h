#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <sys/utsname.h>

namespace tolvenmark {

// uname(2) or a stand-in: fills the record and returns 0, or returns -1.
using UnameCall = std::function<int(struct utsname&)>;

int systemUname(struct utsname& info);

// The running kernel's release ("6.1.0-30-amd64"), or none when uname fails or gives an empty release.
std::optional<std::string> kernelRelease(const UnameCall& call = systemUname);

// The version of the Debian package the running kernel came from, as Debian's kernels put it into their
// version string ("#1 SMP PREEMPT_DYNAMIC Debian 6.1.119-1 (2024-11-22)" gives 6.1.119-1). Debian keeps
// the release across its security uploads, so this is what tells them apart. None for other kernels.
std::optional<std::string> debianKernelVersion(std::string_view unameVersion);
std::optional<std::string> runningDebianKernelVersion(const UnameCall& call = systemUname);

} // namespace tolvenmark
