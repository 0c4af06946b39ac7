/*
 * Checks kernelRelease and the Debian version helpers, using lambdas in place of uname that fill
 * the utsname and return its status. debianKernelVersion takes the package version from the word
 * after "Debian" in the kernel's version string.
 */
#include "platform/kernel/KernelRelease.h"

#include <cstring>
#include <gtest/gtest.h>

namespace tolvenmark {
namespace {

TEST(KernelRelease, IsTheReleaseUnameGives) {
    EXPECT_EQ(kernelRelease([](struct utsname& info) {
                  std::strcpy(info.release, "6.1.0-30-amd64");
                  return 0;
              }),
              "6.1.0-30-amd64");
    // A nonzero uname status gives nothing. So does a success that leaves the release field
    // unwritten.
    EXPECT_EQ(kernelRelease([](struct utsname&) { return -1; }), std::nullopt);
    EXPECT_EQ(kernelRelease([](struct utsname&) { return 0; }), std::nullopt);
}

TEST(KernelRelease, TheDebianPackageVersionIsInTheVersionString) {
    EXPECT_EQ(debianKernelVersion("#1 SMP PREEMPT_DYNAMIC Debian 6.1.119-1 (2024-11-22)"), "6.1.119-1");
    EXPECT_EQ(debianKernelVersion("#1 SMP Debian 4.19.98-1 (2020-01-26)"), "4.19.98-1");
    EXPECT_EQ(debianKernelVersion("#1 SMP PREEMPT_DYNAMIC Debian 6.10.6-1~bpo12+1"), "6.10.6-1~bpo12+1");
    // Gives nothing when there is no "Debian" word, nothing after it, or a following word that is
    // not shaped like a version.
    EXPECT_EQ(debianKernelVersion("#58-Ubuntu SMP PREEMPT_DYNAMIC Thu Oct 31 10:26:17 UTC 2024"), std::nullopt);
    EXPECT_EQ(debianKernelVersion("#1 SMP PREEMPT_DYNAMIC Debian"), std::nullopt);
    EXPECT_EQ(debianKernelVersion("#1 SMP Debian $(reboot) (2024-11-22)"), std::nullopt);

    // Reads the version field through the same uname-shaped function and applies the parsing
    // above.
    EXPECT_EQ(runningDebianKernelVersion([](struct utsname& info) {
                  std::strcpy(info.version, "#1 SMP PREEMPT_DYNAMIC Debian 6.1.123-1 (2025-01-02)");
                  return 0;
              }),
              "6.1.123-1");
    EXPECT_EQ(runningDebianKernelVersion([](struct utsname&) { return -1; }), std::nullopt);
}

} // namespace
} // namespace tolvenmark
