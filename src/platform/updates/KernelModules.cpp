/*
 * Decides whether the running kernel has been replaced on disk. When neither modules location
 * holds a folder for the running release, it returns the newest release among the folders there
 * that contain a modules.dep, ordered by compareReleases; otherwise it returns none. Every path
 * goes through the given root, and filesystem errors read as absence.
 */
#include "platform/updates/KernelModules.h"

#include "platform/updates/KernelPackage.h"
#include "platform/updates/PackageName.h"

#include <array>
#include <filesystem>
#include <system_error>

namespace tolvenmark {

namespace {

constexpr std::array<std::string_view, 2> moduleFolders{"/usr/lib/modules/", "/lib/modules/"};

bool isFolder(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

} // namespace

std::optional<std::string> replacingKernel(const FileSystemRoot& root, std::string_view runningRelease) {
    // A release is one path element; anything else names no module folder.
    if (!isPackageToken(runningRelease) || runningRelease == "." || runningRelease == "..") {
        return std::nullopt;
    }
    for (const std::string_view folder : moduleFolders) {
        // A folder for the running release in either location means its modules are still there,
        // so nothing is replacing it.
        if (isFolder(root.path(std::string(folder) + std::string(runningRelease)))) {
            return std::nullopt;
        }
    }
    std::optional<std::string> newest;
    for (const std::string_view folder : moduleFolders) {
        std::error_code error;
        for (std::filesystem::directory_iterator entry(root.path(folder), error), end; !error && entry != end;
             entry.increment(error)) {
            const std::string release = entry->path().filename().string();
            std::error_code statError;
            // Folders without a modules.dep file are skipped.
            if (!isPackageToken(release) ||
                !std::filesystem::is_regular_file(entry->path() / "modules.dep", statError)) {
                continue;
            }
            // A release found in both locations compares equal to itself and is kept once.
            if (!newest || compareReleases(release, *newest) > 0) {
                newest = release;
            }
        }
    }
    return newest;
}

} // namespace tolvenmark
