#pragma once

#include "platform/FileSystemRoot.h"
#include "platform/updates/PendingPackage.h"

#include <expected>
#include <string>
#include <vector>

namespace tolvenmark {

// One sign that an update waits for a restart, with the packages it names (none when it names none).
struct PendingUpdateSource {
    enum class Kind {
        rebootRequired,   // /run/reboot-required (Debian, Ubuntu), packages from /run/reboot-required.pkgs
        rebootNeeded,     // /run/reboot-needed (openSUSE's zypper)
        stagedDeployment, // /run/ostree/staged-deployment: an image deployment staged for the next boot
        preparedUpdate,   // PackageKit's prepared offline update, with the packages it lists
    };
    Kind kind;
    std::vector<PendingPackage> packages;

    bool operator==(const PendingUpdateSource&) const = default;
};

// Why the update files could not be read. A file that is absent is no error: nothing waits.
struct UpdateFilesError {
    std::string path; // as on a real system
    int error = 0;    // errno

    bool operator==(const UpdateFilesError&) const = default;
    // "unreadable(path: /run/reboot-required, errno: 21)"
    std::string text() const;
};

// The signs present under `root`, in the order above. A prepared update that lists no package prepares
// nothing and is no sign. PackageKit's prepared system upgrade ("prepared-upgrade") is a new release rather
// than an update and is not looked at.
std::expected<std::vector<PendingUpdateSource>, UpdateFilesError>
readPendingUpdateFiles(const FileSystemRoot& root = {});

} // namespace tolvenmark
