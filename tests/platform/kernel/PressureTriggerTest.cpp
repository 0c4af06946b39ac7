#include "platform/kernel/PressureTrigger.h"

#include "fakes/TempDir.h"
#include "platform/kernel/KernelRelease.h"
#include "platform/kernel/PressureClassifier.h"

#include <QSignalSpy>
#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <grp.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tolvenmark {
namespace {

// What this kernel supports, or why a test of it cannot run here.
struct ThisKernel {
    int major = 0;
    int minor = 0;

    // Before 6.5 only privileged users may set triggers; since then anyone may, with a window of whole 2 s.
    bool letsOrdinaryUsersTrigger() const { return major > 6 || (major == 6 && minor >= 5); }
};

std::optional<ThisKernel> kernelWithPsi() {
    const auto probe = readSmallFile("/proc/pressure/memory");
    if (!probe && (probe.error().kind == ReadError::Kind::absent || probe.error().error == EOPNOTSUPP)) {
        return std::nullopt;
    }
    ThisKernel kernel;
    const auto release = kernelRelease();
    if (!release || std::sscanf(release->c_str(), "%d.%d", &kernel.major, &kernel.minor) != 2) {
        ADD_FAILURE() << "no kernel release to judge by";
    }
    return kernel;
}

// 0 when the trigger was set; else its errno when refused, or 128 + errno when the file could not be opened.
int outcome(const std::expected<int, PressureTriggerError>& trigger) {
    if (trigger) {
        ::close(*trigger);
        return 0;
    }
    const int kindOffset = trigger.error().kind == PressureTriggerError::Kind::unavailable ? 128 : 0;
    return kindOffset + trigger.error().error;
}

// How kernels before 6.5 turn an ordinary user away: opening the file for writing fails (EPERM; EACCES where
// the file is read-only), or the write does (EPERM).
bool deniedToOrdinaryUsers(int outcome) {
    return outcome == EPERM || outcome == 128 + EPERM || outcome == 128 + EACCES;
}

// Sets the trigger in a child that runs as an ordinary user (nobody, when the tests run as root) and
// returns its outcome.
int outcomeAsOrdinaryUser(std::string_view threshold) {
    const pid_t child = ::fork();
    if (child == 0) {
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)) {
            ::_exit(255);
        }
        ::_exit(outcome(PressureTrigger::openDescriptor({}, threshold)));
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(PressureTrigger, ArmsBelowTheWarningOnAWindowEveryoneMaySet) {
    unsigned long stallUs = 0;
    unsigned long windowUs = 0;
    char kind[8] = {};
    const std::string threshold(PressureTrigger::defaultThreshold);
    ASSERT_EQ(std::sscanf(threshold.c_str(), "%7s %lu %lu", kind, &stallUs, &windowUs), 3);
    EXPECT_STREQ(kind, "some");
    // Every period that can count towards the warning holds at least half its share.
    EXPECT_LT(100.0 * static_cast<double>(stallUs) / static_cast<double>(windowUs), pressureEnterLimits.someStall / 2);
    EXPECT_EQ(windowUs % 2000000, 0U);
}

// An ordinary user's limits, on this machine's kernel: the trigger the app sets is accepted, and a window
// that is not whole 2 s is refused (EINVAL). Before 6.5 both are denied and the app rechecks on a timer
// instead.
TEST(PressureTriggerOnThisMachine, AnOrdinaryUserMaySetTheAppsTrigger) {
    const auto kernel = kernelWithPsi();
    if (!kernel) {
        GTEST_SKIP() << "this kernel has no pressure stall information";
    }
    const int appsTrigger = outcomeAsOrdinaryUser(PressureTrigger::defaultThreshold);
    const int oneSecondWindow = outcomeAsOrdinaryUser("some 40000 1000000");
    ASSERT_NE(appsTrigger, 255) << "could not drop to an ordinary user";
    if (kernel->letsOrdinaryUsersTrigger()) {
        EXPECT_EQ(appsTrigger, 0);
        EXPECT_EQ(oneSecondWindow, EINVAL);
    } else {
        EXPECT_TRUE(deniedToOrdinaryUsers(appsTrigger)) << appsTrigger;
        EXPECT_TRUE(deniedToOrdinaryUsers(oneSecondWindow)) << oneSecondWindow;
    }
}

// Where this process may set triggers, it gets one with the app's threshold, and a malformed one is refused.
TEST(PressureTriggerOnThisMachine, TheAppsTriggerIsSet) {
    const auto kernel = kernelWithPsi();
    if (!kernel) {
        GTEST_SKIP() << "this kernel has no pressure stall information";
    }
    const int appsTrigger = outcome(PressureTrigger::openDescriptor({}, PressureTrigger::defaultThreshold));
    const int malformed = outcome(PressureTrigger::openDescriptor({}, "some 40000"));
    if (::geteuid() == 0 || kernel->letsOrdinaryUsersTrigger()) {
        EXPECT_EQ(appsTrigger, 0);
        EXPECT_EQ(malformed, EINVAL);
    } else {
        EXPECT_TRUE(deniedToOrdinaryUsers(appsTrigger)) << appsTrigger;
    }
}

TEST(PressureTrigger, WithoutAPressureFileIsUnavailable) {
    testing::TempDir root;
    const auto absent = PressureTrigger::open(FileSystemRoot(root.path().toStdString()));
    ASSERT_FALSE(absent.has_value());
    EXPECT_EQ(absent.error().text(), "unavailable(errno: 2)");

    root.makeFolder("proc/pressure/memory");
    const auto folder = PressureTrigger::open(FileSystemRoot(root.path().toStdString()));
    ASSERT_FALSE(folder.has_value());
    EXPECT_EQ(folder.error().text(), "unavailable(errno: 21)");
}

// The kernel reports a trigger through POLLPRI. TCP urgent data raises the same flag, which shows that the
// trigger watches for it (and not for readability).
TEST(PressureTrigger, FiresOnPriorityData) {
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 1), 0);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const int sender = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_EQ(::connect(sender, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const int receiver = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    ASSERT_GE(receiver, 0);

    PressureTrigger trigger(receiver);
    QSignalSpy fired(&trigger, &PressureTrigger::fired);
    ASSERT_EQ(::send(sender, "!", 1, MSG_OOB), 1);
    EXPECT_TRUE(fired.wait(5000));

    ::close(sender);
    ::close(listener);
}

} // namespace
} // namespace tolvenmark
