#pragma once

#include "platform/FileSystemRoot.h"

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace tolvenmark {

// The running distribution as os-release(5) describes it. Texts are UTF-8 (invalid bytes replaced); keys
// the file leaves out take the defaults os-release(5) gives ("Linux", "linux").
struct OsRelease {
    std::string name;       // NAME, "Debian GNU/Linux"
    std::string versionId;  // VERSION_ID, "12"; empty when absent (rolling releases)
    std::string prettyName; // PRETTY_NAME, "Debian GNU/Linux 12 (bookworm)"
    std::string id;         // ID, "debian"
    // Leading numbers of VERSION_ID ("22.04" gives 22, 4, 0); all 0 when it does not start with one.
    std::int64_t major = 0;
    std::int64_t minor = 0;
    std::int64_t patch = 0;

    bool operator==(const OsRelease&) const = default;
};

// Parses the shell-style assignments of an os-release file; lines it cannot read are skipped.
OsRelease parseOsRelease(std::string_view text);

// /etc/os-release, else /usr/lib/os-release, as os-release(5) asks readers to look.
std::expected<OsRelease, ReadError> readOsRelease(const FileSystemRoot& root = {});

} // namespace tolvenmark
