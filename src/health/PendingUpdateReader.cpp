/*
 * Works out whether a system update waits for a restart and what to call it. read() loads the
 * pending-update sources and asks pendingKernel() whether each named package brings a kernel other
 * than the one running. It also considers a kernel that replaces the running release, and keeps
 * the newest kernel by isNewer(). The shared `waits` flag is set by any of these, or by a source
 * that names no packages. The result is the newest kernel's "Linux" name, else the os-release
 * name, else none. The static helpers check for a desktop updater or start one, and log the
 * outcome.
 */
#include "health/PendingUpdateReader.h"

#include "platform/desktop/SoftwareUpdater.h"
#include "platform/kernel/KernelRelease.h"
#include "platform/kernel/OsRelease.h"
#include "platform/updates/DebianVersion.h"
#include "platform/updates/DpkgStatus.h"
#include "platform/updates/KernelModules.h"
#include "platform/updates/KernelPackage.h"
#include "support/Log.h"

namespace tolvenmark {

PendingUpdateReader::PendingUpdateReader(FileSystemRoot root, std::optional<std::string> currentBuild,
                                         std::optional<std::string> currentKernelVersion)
    : m_root(std::move(root)), m_currentBuild(std::move(currentBuild)),
      m_currentKernelVersion(std::move(currentKernelVersion)) {}

// Releases are compared first, and only equal releases fall through to package versions. A known
// version beats an absent one, and two absent versions are not newer, so the kernel seen first
// keeps its place.
bool PendingUpdateReader::isNewer(const Kernel& a, const Kernel& b) {
    if (const auto order = compareReleases(a.release, b.release); order != 0) {
        return order > 0;
    }
    return a.version && (!b.version || compareDebianVersions(*a.version, *b.version) > 0);
}

// The kernel a package brings, when it brings one that is not the one running. Sets `waits` for every
// package that is not the running kernel again.
std::optional<PendingUpdateReader::Kernel> PendingUpdateReader::pendingKernel(const PendingPackage& package,
                                                                              bool& waits) const {
    // A package whose kernel release cannot be told still makes the update wait, but it names no
    // kernel.
    std::optional<std::string> release = kernelReleaseOf(package);
    if (!release) {
        waits = true;
        return std::nullopt;
    }
    // Compared as optionals, so when the running build is unknown, every known release counts as a
    // different kernel.
    if (release != m_currentBuild) {
        waits = true;
        return Kernel{std::move(*release), std::nullopt};
    }
    // The running release again: Debian keeps the release across its security uploads, so only the package
    // version tells a new build from the one running (or a reinstall of it).
    if (!m_currentKernelVersion) {
        // Without the running package version, the same release is taken to be the one running:
        // this package neither waits nor names a kernel.
        return std::nullopt;
    }
    // An empty version in the pending file falls back to the version installed for that package
    // name below the root.
    std::optional<std::string> version =
        package.version.empty() ? installedPackageVersion(m_root, package.name) : package.version;
    // An equal or older version is the running build or a reinstall of it, so it does not count.
    if (!version || compareDebianVersions(*version, *m_currentKernelVersion) <= 0) {
        return std::nullopt;
    }
    waits = true;
    return Kernel{std::move(*release), std::move(version)};
}

std::expected<std::optional<std::string>, PendingUpdateReader::ReadError> PendingUpdateReader::read() const {
    // A present file that cannot be read or parsed fails the whole read, even when other sources
    // would have answered.
    const auto sources = readPendingUpdateFiles(m_root);
    if (!sources) {
        return std::unexpected(sources.error());
    }
    bool waits = false;
    std::optional<Kernel> newest;
    // Keeps the newest kernel seen so far; on a tie the earlier one stays.
    const auto consider = [&](std::optional<Kernel> kernel) {
        if (kernel && (!newest || isNewer(*kernel, *newest))) {
            newest = std::move(kernel);
        }
    };
    for (const PendingUpdateSource& source : *sources) {
        // A restart asked for without naming a package still waits.
        waits = waits || source.packages.empty();
        for (const PendingPackage& package : source.packages) {
            consider(pendingKernel(package, waits));
        }
    }
    if (m_currentBuild) {
        // A kernel that replaces the running release makes the update wait too. It carries no
        // package version, so isNewer() ranks it below a new build of the same release.
        if (auto replacing = replacingKernel(m_root, *m_currentBuild)) {
            waits = true;
            consider(Kernel{std::move(*replacing), std::nullopt});
        }
    }
    if (!waits) {
        return std::nullopt;
    }
    if (newest) {
        // For example, "Linux 6.1.0-31-amd64" for another release, or "Linux 6.1.0-30-amd64
        // (6.1.128-1)" for a new build of the running release.
        return "Linux " + newest->release + (newest->version ? " (" + *newest->version + ")" : std::string());
    }
    // Something waits, but no kernel was named, so the update goes by the system's name.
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

bool PendingUpdateReader::openSoftwareUpdateSettings() {
    return openSoftwareUpdateSettings(UpdaterLauncher());
}

bool PendingUpdateReader::canOpenSoftwareUpdateSettings() {
    return UpdaterLauncher().installed().has_value();
}

// Only a started updater returns true; the two failure outcomes are logged as warnings and return
// false.
bool PendingUpdateReader::openSoftwareUpdateSettings(const UpdaterLauncher& launcher) {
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
    return launch.outcome == UpdaterLaunch::Outcome::started;
}

} // namespace tolvenmark
