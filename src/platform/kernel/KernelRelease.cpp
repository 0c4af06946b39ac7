/*
 * Takes the kernel release, or the Debian package version, from a uname record filled by the given
 * call; any nonzero return from the call gives none.
 */
#include "platform/kernel/KernelRelease.h"

#include "platform/updates/PackageName.h"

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
    // strnlen stays inside the field, so a release without a terminating zero is still read only
    // up to the field's size.
    const std::size_t length = ::strnlen(info.release, sizeof info.release);
    if (length == 0) {
        return std::nullopt;
    }
    return std::string(info.release, length);
}

std::optional<std::string> debianKernelVersion(std::string_view unameVersion) {
    constexpr std::string_view marker = " Debian ";
    const std::size_t at = unameVersion.find(marker);
    if (at == std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view version = unameVersion.substr(at + marker.size());
    // The version ends at the next space, so "Debian 6.1.119-1 (…)" leaves "6.1.119-1".
    version = version.substr(0, version.find(' '));
    // Text after the marker must be a package token starting with a digit; anything else means the
    // marker was not Debian's version note.
    if (!isPackageToken(version) || version.front() < '0' || version.front() > '9') {
        return std::nullopt;
    }
    return std::string(version);
}

std::optional<std::string> runningDebianKernelVersion(const UnameCall& call) {
    struct utsname info {};
    if (call(info) != 0) {
        return std::nullopt;
    }
    return debianKernelVersion(std::string_view(info.version, ::strnlen(info.version, sizeof info.version)));
}

} // namespace tolvenmark
