#include "health/PendingUpdateReader.h"

#include "platform/desktop/SoftwareUpdater.h"
#include "platform/kernel/KernelRelease.h"
#include "platform/kernel/OsRelease.h"
#include "platform/updates/KernelPackage.h"
#include "support/Log.h"

namespace tolvenmark {

PendingUpdateReader::PendingUpdateReader(FileSystemRoot root, std::optional<std::string> currentBuild)
    : m_root(std::move(root)), m_currentBuild(std::move(currentBuild)) {}

std::expected<std::optional<std::string>, PendingUpdateReader::ReadError> PendingUpdateReader::read() const {
    const auto sources = readPendingUpdateFiles(m_root);
    if (!sources) {
        return std::unexpected(sources.error());
    }
    bool waits = false;
    std::optional<std::string> newestKernel;
    for (const PendingUpdateSource& source : *sources) {
        // A restart asked for without naming a package still waits.
        waits = waits || source.packages.empty();
        for (const PendingPackage& package : source.packages) {
            const std::optional<std::string> release = kernelReleaseOf(package);
            if (release && release == m_currentBuild) {
                continue; // reinstalled, or already booted into
            }
            waits = true;
            if (release && (!newestKernel || compareReleases(*release, *newestKernel) > 0)) {
                newestKernel = release;
            }
        }
    }
    if (!waits) {
        return std::nullopt;
    }
    if (newestKernel) {
        return "Linux " + *newestKernel;
    }
    return systemName();
}

std::string PendingUpdateReader::systemName() const {
    const auto release = readOsRelease(m_root);
    // os-release(5): a system without the file is called "Linux".
    return release ? release->name : std::string("Linux");
}

std::optional<std::string> PendingUpdateReader::currentBuild() {
    return kernelRelease();
}

void PendingUpdateReader::openSoftwareUpdateSettings() {
    openSoftwareUpdateSettings(UpdaterLauncher());
}

void PendingUpdateReader::openSoftwareUpdateSettings(const UpdaterLauncher& launcher) {
    const UpdaterLaunch launch = launcher.openUpdates();
    switch (launch.outcome) {
    case UpdaterLaunch::Outcome::started:
        qCInfo(logHealth, "Opened %s for updates", qUtf8Printable(launch.command.program));
        break;
    case UpdaterLaunch::Outcome::noneInstalled:
        qCWarning(logHealth, "No software updater to open: none of gnome-software, plasma-discover or "
                             "update-manager is installed");
        break;
    case UpdaterLaunch::Outcome::failedToStart:
        qCWarning(logHealth, "Couldn't start %s", qUtf8Printable(launch.command.program));
        break;
    }
}

} // namespace tolvenmark
