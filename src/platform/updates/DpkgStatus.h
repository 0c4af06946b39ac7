#pragma once

#include "platform/FileSystemRoot.h"

#include <optional>
#include <string>
#include <string_view>

namespace tolvenmark {

// The version of `package` that dpkg's status database (deb-control fields in stanzas separated by blank
// lines) records as installed ("Status: install ok installed"); none when it holds no such stanza.
std::optional<std::string> parseInstalledVersion(std::string_view status, std::string_view package);

// The same from /var/lib/dpkg/status; none also where there is no dpkg or its database cannot be read.
std::optional<std::string> installedPackageVersion(const FileSystemRoot& root, std::string_view package);

} // namespace tolvenmark
