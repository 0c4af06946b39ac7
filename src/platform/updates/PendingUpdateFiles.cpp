/*
 * Collects the signs of an update that waits for a restart by reading or testing fixed files under
 * a FileSystemRoot. readIfPresent and isPresent turn an absent file into "no sign" and any other
 * failure into an UpdateFilesError. That error stops the whole read at once, so the caller gets
 * either every sign found or the first failure. The RebootRequired and PreparedUpdate parsers turn
 * the files' text into package lists.
 */
#include "platform/updates/PendingUpdateFiles.h"

#include "platform/updates/PreparedUpdate.h"
#include "platform/updates/RebootRequired.h"
#include "support/Log.h"

#include <cerrno>
#include <optional>
#include <sys/stat.h>
#include <utility>

namespace tolvenmark {

namespace {

// Written as on a real system: readIfPresent passes them to root.read, isPresent maps them with
// root.path, and UpdateFilesError reports them unchanged.
constexpr const char* rebootRequiredPath = "/run/reboot-required";
constexpr const char* rebootRequiredPackagesPath = "/run/reboot-required.pkgs";
constexpr const char* rebootNeededPath = "/run/reboot-needed";
constexpr const char* stagedDeploymentPath = "/run/ostree/staged-deployment";
constexpr const char* preparedUpdatePath = "/var/lib/PackageKit/prepared-update";

// The file's text, none when it is absent, or the error that makes the whole read fail.
std::expected<std::optional<std::string>, UpdateFilesError> readIfPresent(const FileSystemRoot& root,
                                                                          const char* path) {
    auto text = root.read(path);
    if (text) {
        return std::optional<std::string>(std::move(*text));
    }
    if (text.error().kind == ReadError::Kind::absent) {
        return std::optional<std::string>();
    }
    return std::unexpected(UpdateFilesError{path, text.error().error});
}

// Whether a flag file is there; only its presence counts, whatever it holds.
std::expected<bool, UpdateFilesError> isPresent(const FileSystemRoot& root, const char* path) {
    struct stat info {};
    // stat tests presence without opening the file, so a file there that cannot be read still
    // counts.
    if (::stat(root.path(path).c_str(), &info) == 0) {
        return true;
    }
    // ENOTDIR means that part of the path is a plain file, for example /run/ostree, so the flag
    // cannot exist either.
    if (errno == ENOENT || errno == ENOTDIR) {
        return false;
    }
    return std::unexpected(UpdateFilesError{path, errno});
}

} // namespace

std::string UpdateFilesError::text() const {
    return errorText("unreadable", {{"path", path}, {"errno", std::to_string(error)}});
}

std::expected<std::vector<PendingUpdateSource>, UpdateFilesError> readPendingUpdateFiles(const FileSystemRoot& root) {
    std::vector<PendingUpdateSource> sources;

    const auto rebootRequired = readIfPresent(root, rebootRequiredPath);
    if (!rebootRequired) {
        return std::unexpected(rebootRequired.error());
    }
    // The package list is read only when the flag is present. A list left without its flag is
    // never opened, and its read errors cannot fail the call.
    if (*rebootRequired) {
        // The list only names the packages that asked for the restart; without the flag nothing waits.
        const auto packages = readIfPresent(root, rebootRequiredPackagesPath);
        if (!packages) {
            return std::unexpected(packages.error());
        }
        // A flag without its package list still counts as a sign, with no packages.
        sources.push_back({PendingUpdateSource::Kind::rebootRequired,
                           *packages ? parseRebootRequiredPackages(**packages) : std::vector<PendingPackage>{}});
    }

    for (const auto& [kind, path] : {std::pair{PendingUpdateSource::Kind::rebootNeeded, rebootNeededPath},
                                     std::pair{PendingUpdateSource::Kind::stagedDeployment, stagedDeploymentPath}}) {
        const auto present = isPresent(root, path);
        if (!present) {
            return std::unexpected(present.error());
        }
        if (*present) {
            sources.push_back({kind, {}});
        }
    }

    const auto prepared = readIfPresent(root, preparedUpdatePath);
    if (!prepared) {
        return std::unexpected(prepared.error());
    }
    if (*prepared) {
        // parsePreparedUpdate gives none when no id parses, and that file then adds no source.
        if (auto packages = parsePreparedUpdate(**prepared)) {
            sources.push_back({PendingUpdateSource::Kind::preparedUpdate, std::move(*packages)});
        }
    }
    return sources;
}

} // namespace tolvenmark
