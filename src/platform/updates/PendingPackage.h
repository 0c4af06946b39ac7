#pragma once

#include <string>

namespace tolvenmark {

// A package that an update waiting for a restart installs or installed. Version and architecture are
// empty where the source names only the package.
struct PendingPackage {
    std::string name;
    std::string version;
    std::string arch;

    bool operator==(const PendingPackage&) const = default;
};

} // namespace tolvenmark
