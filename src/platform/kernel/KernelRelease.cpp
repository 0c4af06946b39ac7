#include "platform/kernel/KernelRelease.h"

#include <cstring>

namespace tolvenmark {

int systemUname(struct utsname& info) {
    return ::uname(&info);
}

std::optional<std::string> kernelRelease(const UnameCall& call) {
    struct utsname info {};
    if (call(info) != 0) {
        return std::nullopt;
    }
    const std::size_t length = ::strnlen(info.release, sizeof info.release);
    if (length == 0) {
        return std::nullopt;
    }
    return std::string(info.release, length);
}

} // namespace tolvenmark
