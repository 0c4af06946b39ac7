/*
 * Tests PendingUpdateReader and its launch of a software updater. Each parameterized file case
 * builds its tree under a fresh temporary root and reads it through a reader told the running
 * kernel release 6.1.0-28-amd64 and build 6.1.119-1. The case then compares the result with the
 * name of the update waiting for a reboot, with no update, or with an error text, and expects
 * nothing to be logged. Two single tests leave out one of the running values. A second suite
 * drives openSoftwareUpdateSettings through an UpdaterLauncher whose lookup and start are fakes,
 * and checks the command started, the result and the single log line.
 */
#include "health/PendingUpdateReader.h"

#include "fakes/LogCapture.h"
#include "fakes/TempDir.h"
#include "platform/desktop/SoftwareUpdater.h"

#include <QtGlobal>
#include <gtest/gtest.h>

namespace tolvenmark {
namespace {

using testing::LogCapture;
using testing::TempDir;

// The cases expect its NAME value, not PRETTY_NAME, whenever the reader names the system rather
// than a kernel, as when only packages other than a new kernel wait.
constexpr const char* debianOsRelease = "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n"
                                        "NAME=\"Debian GNU/Linux\"\n"
                                        "VERSION_ID=\"12\"\n"
                                        "ID=debian\n";

// The cases that use this expect 6.1.123-1, so the version has to come from the running release's
// own stanza, past its indented Description line, and not from the 6.1.0-27 stanza before it.
constexpr const char* dpkgStatus = "Package: linux-image-6.1.0-27-amd64\n"
                                   "Status: install ok installed\n"
                                   "Version: 6.1.115-1\n"
                                   "\n"
                                   "Package: linux-image-6.1.0-28-amd64\n"
                                   "Status: install ok installed\n"
                                   "Description: Linux 6.1 for 64-bit PCs (signed)\n"
                                   " The Linux kernel 6.1 and modules\n"
                                   "Version: 6.1.123-1\n";

// One entry of a case's tree, with its path relative to the temporary root.
struct File {
    const char* path;
    const char* contents; // nullptr: a folder in the file's place
};

// A file case: the tree to lay out and what read() should give for it.
struct UpdateCase {
    const char* name;
    std::vector<File> files;
    const char* expected; // the update's name, nullptr for none, or the error's text when `fails`
    bool fails = false;
};

class PendingUpdateReaderFiles : public ::testing::TestWithParam<UpdateCase> {};
// Lets gtest name a failing parameter by its case name instead of printing the struct's bytes.
void PrintTo(const UpdateCase& c, std::ostream* os) {
    *os << c.name;
}

TEST_P(PendingUpdateReaderFiles, NamesTheUpdateThatWaits) {
    const UpdateCase& c = GetParam();
    // A fresh directory for each case, so no file from one case is seen by the next.
    const TempDir root;
    // An entry without contents becomes a folder, which the reader cannot read as a file; the
    // folder cases expect errno 21 in the error text.
    for (const File& file : c.files) {
        if (file.contents == nullptr) {
            root.makeFolder(QString::fromUtf8(file.path));
        } else {
            root.write(QString::fromUtf8(file.path), QByteArray(file.contents));
        }
    }
    // The running release and build are the same for every case. A package of that release counts
    // here only when its build is newer: 6.1.123-1 names an update, while 6.1.119-1 and
    // 6.1.119-1~bpo11+1 name none. Error texts show paths as under "/", not under the temporary
    // directory.
    const PendingUpdateReader reader(FileSystemRoot(root.path().toStdString()), "6.1.0-28-amd64", "6.1.119-1");
    // The capture starts after the tree is laid out, so it sees only what read() logs; every case,
    // the error cases included, expects no messages.
    const LogCapture log;
    const auto update = reader.read();
    if (c.fails) {
        // The streamed text is evaluated only when the assertion fails, that is when read() gave a
        // value, so it shows the name found or "none".
        ASSERT_FALSE(update.has_value()) << update->value_or("none");
        EXPECT_EQ(update.error().text(), c.expected);
    } else {
        // error() is read only when the assertion fails, which is when read() holds an error.
        ASSERT_TRUE(update.has_value()) << update.error().text();
        // A null expected name means read() must succeed with an empty optional, not fail.
        EXPECT_EQ(*update, c.expected == nullptr ? std::nullopt : std::optional<std::string>(c.expected));
    }
    // front() is reached only when the list is not empty, and shows the first unexpected message.
    EXPECT_TRUE(log.messages().empty()) << log.messages().front().text.toStdString();
}

// In these cases a flag marks a waiting update: run/reboot-required, run/reboot-needed,
// run/ostree/staged-deployment or a PackageKit prepared-update. A package list without the flag
// names nothing. A linux-image-<release> package names "Linux <release>", and the greatest release
// wins by number, so 30 beats 9. Other packages, including linux-image-amd64, name the system from
// os-release, or "Linux" when it is missing. A lone prepared-upgrade or empty prepared_ids names
// nothing. When the running release has no modules, module trees holding modules.dep name their
// greatest release.
INSTANTIATE_TEST_SUITE_P(
    Cases, PendingUpdateReaderFiles,
    ::testing::Values(
        UpdateCase{"NothingPresent", {{"etc/os-release", debianOsRelease}}, nullptr},
        UpdateCase{"KernelPackage",
                   {{"etc/os-release", debianOsRelease},
                    {"run/reboot-required", "*** System restart required ***\n"},
                    {"run/reboot-required.pkgs", "linux-image-6.1.0-30-amd64\nlinux-base\n"}},
                   "Linux 6.1.0-30-amd64"},
        UpdateCase{"NoPackageList",
                   {{"etc/os-release", debianOsRelease}, {"run/reboot-required", "*** System restart required ***\n"}},
                   "Debian GNU/Linux"},
        UpdateCase{"EmptyPackageList",
                   {{"etc/os-release", debianOsRelease}, {"run/reboot-required", ""}, {"run/reboot-required.pkgs", ""}},
                   "Debian GNU/Linux"},
        UpdateCase{"PackagesWithoutAKernel",
                   {{"etc/os-release", debianOsRelease},
                    {"run/reboot-required", ""},
                    {"run/reboot-required.pkgs", "libc6\ndbus\nlinux-image-amd64\n"}},
                   "Debian GNU/Linux"},
        UpdateCase{"TheGreatestOfSeveralKernels",
                   {{"etc/os-release", debianOsRelease},
                    {"run/reboot-required", ""},
                    {"run/reboot-required.pkgs",
                     "linux-image-6.1.0-9-amd64\nlinux-image-6.1.0-30-amd64\nlinux-image-6.1.0-29-amd64\n"}},
                   "Linux 6.1.0-30-amd64"},
        UpdateCase{"OnlyTheRunningKernel",
                   {{"etc/os-release", debianOsRelease},
                    {"run/reboot-required", ""},
                    {"run/reboot-required.pkgs", "linux-image-6.1.0-28-amd64\n"}},
                   nullptr},
        UpdateCase{"TheRunningKernelBesideOtherPackages",
                   {{"etc/os-release", debianOsRelease},
                    {"run/reboot-required", ""},
                    {"run/reboot-required.pkgs", "linux-image-6.1.0-28-amd64\nlibc6\n"}},
                   "Debian GNU/Linux"},
        UpdateCase{"APackageListWithoutTheFlag",
                   {{"etc/os-release", debianOsRelease}, {"run/reboot-required.pkgs", "linux-image-6.1.0-30-amd64\n"}},
                   nullptr},
        UpdateCase{"PreparedUpdateWithAKernel",
                   {{"etc/os-release", debianOsRelease},
                    {"var/lib/PackageKit/prepared-update",
                     "[update]\nprepared_ids=firefox-esr;128.7.0esr-1~deb12u1;amd64;debian-security,"
                     "linux-image-6.1.0-31-amd64;6.1.128-1;amd64;debian-security\n"}},
                   "Linux 6.1.0-31-amd64"},
        UpdateCase{
            "PreparedUpdateOfAFedoraKernel",
            {{"etc/os-release", "NAME=\"Fedora Linux\"\nVERSION_ID=41\n"},
             {"var/lib/PackageKit/prepared-update", "[update]\nprepared_ids=kernel-core;6.12.9-200.fc41;x86_64;updates,"
                                                    "kernel;6.12.9-200.fc41;x86_64;updates\n"}},
            "Linux 6.12.9-200.fc41.x86_64"},
        UpdateCase{
            "PreparedUpdateWithoutAKernel",
            {{"etc/os-release", debianOsRelease},
             {"var/lib/PackageKit/prepared-update", "[update]\nprepared_ids=dbus;1.14.10-1~deb12u1;amd64;debian\n"}},
            "Debian GNU/Linux"},
        UpdateCase{"BothSourcesGiveTheGreatestKernel",
                   {{"etc/os-release", debianOsRelease},
                    {"run/reboot-required", ""},
                    {"run/reboot-required.pkgs", "linux-image-6.1.0-30-amd64\n"},
                    {"var/lib/PackageKit/prepared-update",
                     "[update]\nprepared_ids=linux-image-6.1.0-31-amd64;6.1.128-1;amd64;debian-security\n"}},
                   "Linux 6.1.0-31-amd64"},
        UpdateCase{
            "PreparedUpgradeAlone",
            {{"etc/os-release", debianOsRelease}, {"var/lib/PackageKit/prepared-upgrade", "[update]\nreleasever=13\n"}},
            nullptr},
        UpdateCase{"NoOsReleaseIsCalledLinux", {{"run/reboot-required", ""}}, "Linux"},
        UpdateCase{"OsReleaseUnderUsrLib",
                   {{"usr/lib/os-release", "NAME=\"Ubuntu\"\nVERSION_ID=\"24.04\"\n"}, {"run/reboot-required", ""}},
                   "Ubuntu"},
        UpdateCase{"AFolderForTheFlag",
                   {{"etc/os-release", debianOsRelease}, {"run/reboot-required", nullptr}},
                   "unreadable(path: /run/reboot-required, errno: 21)",
                   true},
        UpdateCase{
            "AFolderForThePackageList",
            {{"etc/os-release", debianOsRelease}, {"run/reboot-required", ""}, {"run/reboot-required.pkgs", nullptr}},
            "unreadable(path: /run/reboot-required.pkgs, errno: 21)",
            true},
        UpdateCase{"AFolderForThePreparedUpdate",
                   {{"etc/os-release", debianOsRelease}, {"var/lib/PackageKit/prepared-update", nullptr}},
                   "unreadable(path: /var/lib/PackageKit/prepared-update, errno: 21)",
                   true},
        UpdateCase{"APreparedUpdateWithoutPackages",
                   {{"etc/os-release", debianOsRelease}, {"var/lib/PackageKit/prepared-update", "[update]\n"}},
                   nullptr},
        // Debian keeps the release across security uploads: the package version tells a new build.
        UpdateCase{"ANewBuildOfTheRunningReleaseFromPackageKit",
                   {{"etc/os-release", debianOsRelease},
                    {"var/lib/PackageKit/prepared-update",
                     "[update]\nprepared_ids=linux-image-6.1.0-28-amd64;6.1.123-1;amd64;debian-security\n"}},
                   "Linux 6.1.0-28-amd64 (6.1.123-1)"},
        UpdateCase{"TheRunningBuildFromPackageKit",
                   {{"etc/os-release", debianOsRelease},
                    {"var/lib/PackageKit/prepared-update",
                     "[update]\nprepared_ids=linux-image-6.1.0-28-amd64;6.1.119-1;amd64;debian-security\n"}},
                   nullptr},
        UpdateCase{"AnOlderBuildOfTheRunningRelease",
                   {{"etc/os-release", debianOsRelease},
                    {"var/lib/PackageKit/prepared-update",
                     "[update]\nprepared_ids=linux-image-6.1.0-28-amd64;6.1.119-1~bpo11+1;amd64;debian\n"}},
                   nullptr},
        UpdateCase{"ANewBuildOfTheRunningReleaseInstalledByApt",
                   {{"etc/os-release", debianOsRelease},
                    {"run/reboot-required", ""},
                    {"run/reboot-required.pkgs", "linux-image-6.1.0-28-amd64\n"},
                    {"var/lib/dpkg/status", dpkgStatus}},
                   "Linux 6.1.0-28-amd64 (6.1.123-1)"},
        UpdateCase{"TheRunningBuildReinstalledByApt",
                   {{"etc/os-release", debianOsRelease},
                    {"run/reboot-required", ""},
                    {"run/reboot-required.pkgs", "linux-image-6.1.0-28-amd64\n"},
                    {"var/lib/dpkg/status", "Package: linux-image-6.1.0-28-amd64\nStatus: install ok installed\n"
                                            "Version: 6.1.119-1\n"}},
                   nullptr},
        UpdateCase{"ANewReleaseBeatsANewBuild",
                   {{"etc/os-release", debianOsRelease},
                    {"run/reboot-required", ""},
                    {"run/reboot-required.pkgs", "linux-image-6.1.0-28-amd64\nlinux-image-6.1.0-30-amd64\n"},
                    {"var/lib/dpkg/status", dpkgStatus}},
                   "Linux 6.1.0-30-amd64"},
        UpdateCase{"RebootNeededOnOpenSuse",
                   {{"etc/os-release", "NAME=\"openSUSE Tumbleweed\"\n"}, {"run/reboot-needed", ""}},
                   "openSUSE Tumbleweed"},
        UpdateCase{"AStagedDeployment",
                   {{"etc/os-release", "NAME=\"Fedora Linux\"\nVERSION_ID=41\n"},
                    {"run/ostree/staged-deployment", "\x01\x02"}},
                   "Fedora Linux"},
        UpdateCase{"TheRunningKernelsModulesGone",
                   {{"etc/os-release", debianOsRelease},
                    {"usr/lib/modules/6.1.0-29-amd64/modules.dep", ""},
                    {"usr/lib/modules/6.1.0-30-amd64/modules.dep", ""},
                    {"usr/lib/modules/6.1.0-31-amd64", nullptr}},
                   "Linux 6.1.0-30-amd64"},
        UpdateCase{"TheRunningKernelsModulesUnderLib",
                   {{"etc/os-release", debianOsRelease},
                    {"lib/modules/6.1.0-28-amd64/modules.dep", ""},
                    {"usr/lib/modules/6.1.0-30-amd64/modules.dep", ""}},
                   nullptr},
        UpdateCase{"OnlyAFolderLeftBehindByARemovedKernel",
                   {{"etc/os-release", debianOsRelease}, {"lib/modules/6.1.0-9-amd64/updates", nullptr}},
                   nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// With the running build left out, a package of the running release never counts, not even build
// 6.1.123-1, which names an update in the cases above.
TEST(PendingUpdateReader, WithoutTheRunningVersionTheRunningReleaseNeverCounts) {
    const TempDir root;
    root.write("var/lib/PackageKit/prepared-update",
               "[update]\nprepared_ids=linux-image-6.1.0-28-amd64;6.1.123-1;amd64;debian-security\n");
    const auto update =
        PendingUpdateReader(FileSystemRoot(root.path().toStdString()), "6.1.0-28-amd64", std::nullopt).read();
    ASSERT_TRUE(update.has_value());
    EXPECT_EQ(*update, std::nullopt);
}

// With the running release left out, linux-image-6.1.0-28-amd64, which names nothing on its own in
// the cases above, names an update.
TEST(PendingUpdateReader, WithoutARunningBuildEveryKernelCounts) {
    const TempDir root;
    root.write("run/reboot-required", "");
    root.write("run/reboot-required.pkgs", "linux-image-6.1.0-28-amd64\n");
    const auto update =
        PendingUpdateReader(FileSystemRoot(root.path().toStdString()), std::nullopt, "6.1.119-1").read();
    ASSERT_TRUE(update.has_value());
    EXPECT_EQ(*update, "Linux 6.1.0-28-amd64");
}

// A launch case: which names the lookup finds, what the start fake returns, and the command,
// result and log line expected.
struct LaunchCase {
    const char* name;
    QStringList installed;
    bool starts;
    UpdaterCommand expectedStart; // empty program: nothing started
    const char* expectedLog;
    bool opens;
};

class PendingUpdateReaderOpensUpdates : public ::testing::TestWithParam<LaunchCase> {};
void PrintTo(const LaunchCase& c, std::ostream* os) {
    *os << c.name;
}

// The lookup fake answers /usr/bin/<name> for installed names and an empty string otherwise. The
// start fake records the command it is given and returns the case's outcome.
TEST_P(PendingUpdateReaderOpensUpdates, StartsTheFirstInstalledUpdater) {
    const LaunchCase& c = GetParam();
    // Stays default-constructed when nothing is started, which matches a case's empty expected
    // command.
    UpdaterCommand started;
    const UpdaterLauncher launcher(
        [&](const QString& name) {
            return c.installed.contains(name) ? QStringLiteral("/usr/bin/") + name : QString();
        },
        [&](const QString& program, const QStringList& arguments) {
            started = {program, arguments};
            return c.starts;
        });
    const LogCapture log;
    const bool opened = PendingUpdateReader::openSoftwareUpdateSettings(launcher);
    EXPECT_EQ(started, c.expectedStart);
    EXPECT_EQ(opened, c.opens);
    // Each outcome logs exactly one line: an opened updater, none installed, or a failed start.
    ASSERT_EQ(log.messages().size(), 1u);
    EXPECT_EQ(log.messages().front().text.toStdString(), c.expectedLog);
}

// Where two updaters are installed, gnome-software is preferred over the others and
// plasma-discover over update-manager. Each gets its own arguments, and update-manager gets none.
// A failed start returns false, and finding nothing returns false without starting anything.
INSTANTIATE_TEST_SUITE_P(
    Cases, PendingUpdateReaderOpensUpdates,
    ::testing::Values(
        LaunchCase{"GnomeSoftwareFirst",
                   {QStringLiteral("update-manager"), QStringLiteral("gnome-software")},
                   true,
                   {QStringLiteral("/usr/bin/gnome-software"), {QStringLiteral("--mode=updates")}},
                   "Opened gnome-software for updates",
                   true},
        LaunchCase{"DiscoverWithoutGnomeSoftware",
                   {QStringLiteral("plasma-discover"), QStringLiteral("update-manager")},
                   true,
                   {QStringLiteral("/usr/bin/plasma-discover"), {QStringLiteral("--mode"), QStringLiteral("update")}},
                   "Opened plasma-discover for updates",
                   true},
        LaunchCase{"UpdateManagerLast",
                   {QStringLiteral("update-manager")},
                   true,
                   {QStringLiteral("/usr/bin/update-manager"), {}},
                   "Opened update-manager for updates",
                   true},
        LaunchCase{"NoneInstalled",
                   {},
                   true,
                   {},
                   "No software updater to open: none of gnome-software, plasma-discover or update-manager is "
                   "installed",
                   false},
        LaunchCase{"StartFails",
                   {QStringLiteral("update-manager")},
                   false,
                   {QStringLiteral("/usr/bin/update-manager"), {}},
                   "Couldn't start update-manager",
                   false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tolvenmark
