#include "platform/updates/PendingUpdateFiles.h"

#include "platform/updates/PreparedUpdate.h"
#include "platform/updates/RebootRequired.h"
#include "support/Log.h"

#include <optional>

namespace tolvenmark {

namespace {

constexpr const char* rebootRequiredPath = "/run/reboot-required";
constexpr const char* rebootRequiredPackagesPath = "/run/reboot-required.pkgs";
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
    return std::unexpected(UpdateFilesError{UpdateFilesError::Kind::unreadable, path, text.error().error});
}

} // namespace

std::string UpdateFilesError::text() const {
    if (kind == Kind::unreadable) {
        return errorText("unreadable", {{"path", path}, {"errno", std::to_string(error)}});
    }
    return errorText("malformed", {{"path", path}});
}

std::expected<std::vector<PendingUpdateSource>, UpdateFilesError> readPendingUpdateFiles(const FileSystemRoot& root) {
    std::vector<PendingUpdateSource> sources;

    const auto rebootRequired = readIfPresent(root, rebootRequiredPath);
    if (!rebootRequired) {
        return std::unexpected(rebootRequired.error());
    }
    if (*rebootRequired) {
        // The list only names the packages that asked for the restart; without the flag nothing waits.
        const auto packages = readIfPresent(root, rebootRequiredPackagesPath);
        if (!packages) {
            return std::unexpected(packages.error());
        }
        sources.push_back({PendingUpdateSource::Kind::rebootRequired,
                           *packages ? parseRebootRequiredPackages(**packages) : std::vector<PendingPackage>{}});
    }

    const auto prepared = readIfPresent(root, preparedUpdatePath);
    if (!prepared) {
        return std::unexpected(prepared.error());
    }
    if (*prepared) {
        auto packages = parsePreparedUpdate(**prepared);
        if (!packages) {
            return std::unexpected(UpdateFilesError{UpdateFilesError::Kind::malformed, preparedUpdatePath, 0});
        }
        sources.push_back({PendingUpdateSource::Kind::preparedUpdate, std::move(*packages)});
    }
    return sources;
}

} // namespace tolvenmark
