#pragma once

#include "platform/FileSystemRoot.h"
#include "platform/kernel/KernelRelease.h"
#include "platform/updates/PendingUpdateFiles.h"

#include <expected>
#include <optional>
#include <string>

namespace tolvenmark {

struct UpdaterLauncher;

// The system update that has been installed or prepared and waits for a restart, by the name the user
// sees: "Linux <release>" when it brings a kernel ("Linux <release> (<version>)" for a new build of the
// running release), else the system's name. Stateless apart from what is fixed at construction; may run on
// any thread.
class PendingUpdateReader {
public:
    using ReadError = UpdateFilesError;

    // `currentBuild` is the running kernel release, `currentKernelVersion` the package version it came from,
    // where known. A pending kernel of the running release counts only in a newer package version; where
    // either version is unknown it is taken to be the one already running.
    explicit PendingUpdateReader(FileSystemRoot root = {},
                                 std::optional<std::string> currentBuild = PendingUpdateReader::currentBuild(),
                                 std::optional<std::string> currentKernelVersion = runningDebianKernelVersion());

    // None when nothing waits; fails when a file that is present cannot be read or makes no sense.
    std::expected<std::optional<std::string>, ReadError> read() const;

    // The running kernel release ("6.1.0-30-amd64"); none when it cannot be read.
    static std::optional<std::string> currentBuild();

    // Opens the desktop's updater on its updates page, detached from us; false, logged, when none opened.
    static bool openSoftwareUpdateSettings();
    static bool openSoftwareUpdateSettings(const UpdaterLauncher& launcher);
    // Whether a desktop updater is installed to open.
    static bool canOpenSoftwareUpdateSettings();

    // The running system's name from os-release ("Debian GNU/Linux"), "Linux" without one.
    std::string systemName() const;

private:
    struct Kernel {
        std::string release;
        std::optional<std::string> version; // only for a new build of the running release
    };

    std::optional<Kernel> pendingKernel(const PendingPackage& package, bool& waits) const;
    // By release, and within one release by package version (a known version beats none).
    static bool isNewer(const Kernel& a, const Kernel& b);

    FileSystemRoot m_root;
    std::optional<std::string> m_currentBuild;
    std::optional<std::string> m_currentKernelVersion;
};

} // namespace tolvenmark
