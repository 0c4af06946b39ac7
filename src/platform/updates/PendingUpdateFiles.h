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
        rebootRequired, // /run/reboot-required, packages from /run/reboot-required.pkgs
        preparedUpdate, // PackageKit's prepared offline update
    };
    Kind kind;
    std::vector<PendingPackage> packages;

    bool operator==(const PendingUpdateSource&) const = default;
};

// Why the update files could not be read. A file that is absent is no error: nothing waits.
struct UpdateFilesError {
    enum class Kind { unreadable, malformed };
    Kind kind;
    std::string path; // as on a real system
    int error = 0;    // errno, for unreadable

    bool operator==(const UpdateFilesError&) const = default;
    // "unreadable(path: /run/reboot-required, errno: 21)", "malformed(path: …)"
    std::string text() const;
};

// The signs present under `root`, in the order above. PackageKit's prepared system upgrade
// ("prepared-upgrade") is a new release rather than an update and is not looked at.
std::expected<std::vector<PendingUpdateSource>, UpdateFilesError>
readPendingUpdateFiles(const FileSystemRoot& root = {});

} // namespace tolvenmark
