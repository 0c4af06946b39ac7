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
    EXPECT_EQ(kernelRelease([](struct utsname&) { return -1; }), std::nullopt);
    EXPECT_EQ(kernelRelease([](struct utsname&) { return 0; }), std::nullopt);
}

} // namespace
} // namespace tolvenmark
