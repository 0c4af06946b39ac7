/*
 * Checks how MicrophoneUsers fails when it gets no answer from a sound server at a "unix:"
 * address. With no socket at the path it reports unavailable. With a socket that accepts but never
 * replies, it gives up with timedOut once the deadline passed to it runs out. SilentServer
 * provides that second server by binding and listening on a Unix socket without ever reading or
 * writing.
 */
#include "platform/media/MicrophoneUsers.h"

#include "fakes/TempDir.h"

#include <gtest/gtest.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace tolvenmark {
namespace {

// A socket where a sound server would listen, taking connections without ever answering.
class SilentServer {
public:
    // The path is copied with one byte to spare, and because address is zeroed the name stays
    // terminated. A longer path would be cut short.
    explicit SilentServer(const std::string& path) : m_fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        path.copy(address.sun_path, sizeof(address.sun_path) - 1);
        // isListening is true only if socket, bind and listen all succeeded. The backlog of 4 lets
        // a client's connect complete without accept ever being called.
        m_listening = m_fd >= 0 && ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
                      ::listen(m_fd, 4) == 0;
    }
    ~SilentServer() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;

    bool isListening() const { return m_listening; }

private:
    int m_fd;
    bool m_listening = false;
};

TEST(MicrophoneUsersReader, NoServerIsUnavailable) {
    const testing::TempDir folder;
    // The temporary folder is empty, so nothing listens at "native".
    const MicrophoneUsers reader("unix:" + folder.path().toStdString() + "/native");
    const auto users = reader.read();
    ASSERT_FALSE(users.has_value());
    EXPECT_EQ(users.error(), MicrophoneUsers::Error::unavailable);
}

TEST(MicrophoneUsersReader, AServerThatNeverAnswersIsGivenUpAtTheDeadline) {
    const testing::TempDir folder;
    const std::string socket = folder.path().toStdString() + "/native";
    const SilentServer server(socket);
    ASSERT_TRUE(server.isListening());

    // A 200 ms deadline keeps the wait on the silent server short.
    const MicrophoneUsers reader("unix:" + socket, std::chrono::milliseconds(200));
    const auto users = reader.read();
    ASSERT_FALSE(users.has_value());
    EXPECT_EQ(users.error(), MicrophoneUsers::Error::timedOut);
}

} // namespace
} // namespace tolvenmark
