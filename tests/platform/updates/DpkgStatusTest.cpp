/*
 * Tests reading a package's installed version, first from dpkg status text and then from
 * var/lib/dpkg/status under a FileSystemRoot.
 */
#include "platform/updates/DpkgStatus.h"

#include "fakes/TempDir.h"

#include <gtest/gtest.h>

namespace tolvenmark {
namespace {

// The first stanza is a removed package with only config files left. The second is installed and
// has a continuation line that looks like a Package field. The last has CRLF endings, Version
// before Status, and no trailing blank line.
constexpr std::string_view status = "Package: linux-image-6.1.0-28-amd64\n"
                                    "Status: deinstall ok config-files\n"
                                    "Version: 6.1.119-1\n"
                                    "\n"
                                    "Package: libc6\n"
                                    "Status: install ok installed\n"
                                    "Architecture: amd64\n"
                                    "Version: 2.36-9+deb12u9\n"
                                    "Description: GNU C Library: Shared libraries\n"
                                    " Package: not-a-field\n"
                                    "\n"
                                    "Package: linux-image-6.1.0-30-amd64\r\n"
                                    "Version: 6.1.124-1\r\n"
                                    "Status: install ok installed\r\n";

TEST(DpkgStatus, GivesTheVersionOfAnInstalledPackageOnly) {
    EXPECT_EQ(parseInstalledVersion(status, "libc6"), "2.36-9+deb12u9");
    EXPECT_EQ(parseInstalledVersion(status, "linux-image-6.1.0-30-amd64"), "6.1.124-1");  // last, without a blank
    EXPECT_EQ(parseInstalledVersion(status, "linux-image-6.1.0-28-amd64"), std::nullopt); // removed
    EXPECT_EQ(parseInstalledVersion(status, "not-a-field"), std::nullopt);
    // Only an exact package name matches; "linux" is merely a prefix of names present.
    EXPECT_EQ(parseInstalledVersion(status, "linux"), std::nullopt);
    EXPECT_EQ(parseInstalledVersion("", "libc6"), std::nullopt);
    // A version holding a space and ";" is rejected rather than returned.
    EXPECT_EQ(parseInstalledVersion("Package: x\nStatus: install ok installed\nVersion: 1.0; rm\n", "x"), std::nullopt);
}

TEST(DpkgStatus, WithoutTheDatabaseNoVersionIsKnown) {
    const testing::TempDir root;
    // With no status file under the root there is no version; once the file is written at
    // var/lib/dpkg/status under it, the same lookup finds libc6.
    EXPECT_EQ(installedPackageVersion(FileSystemRoot(root.path().toStdString()), "libc6"), std::nullopt);
    root.write("var/lib/dpkg/status", QByteArray(status.data(), static_cast<qsizetype>(status.size())));
    EXPECT_EQ(installedPackageVersion(FileSystemRoot(root.path().toStdString()), "libc6"), "2.36-9+deb12u9");
}

} // namespace
} // namespace tolvenmark
