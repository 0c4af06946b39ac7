#include "platform/kernel/PressureTrigger.h"

#include "fakes/TempDir.h"

#include <QSignalSpy>
#include <arpa/inet.h>
#include <cerrno>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tolvenmark {
namespace {

// On the running kernel a trigger is either set or refused with one of the errors the kernel documents;
// nothing else, and nothing that crashes.
TEST(PressureTriggerOnThisMachine, IsAcceptedOrRefusedCleanly) {
    if (::access("/proc/pressure/memory", F_OK) != 0) {
        GTEST_SKIP() << "this kernel has no /proc/pressure";
    }
    const auto trigger = PressureTrigger::open();
    if (trigger) {
        SUCCEED() << "trigger set";
        return;
    }
    const PressureTriggerError& error = trigger.error();
    if (error.kind == PressureTriggerError::Kind::refused) {
        EXPECT_TRUE(error.error == EPERM || error.error == EINVAL || error.error == EOPNOTSUPP) << error.text();
    } else {
        EXPECT_TRUE(error.error == EACCES || error.error == EPERM || error.error == EOPNOTSUPP) << error.text();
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
