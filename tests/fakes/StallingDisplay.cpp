/*
 * Relays X connections from an abstract listening socket to the real server's socket on a
 * background thread, and can stop reading from clients once a byte budget is spent. The
 * constructor binds a free display number and starts run(). stallAfter and resume change
 * m_stalling and m_budget under m_mutex, then write a byte to the wake pipe so a blocked poll
 * returns and rereads them. Each accepted client gets its own server connection, and server
 * replies are forwarded even while stalled. The destructor sets m_ending, wakes the thread and
 * joins it before closing the listener and the pipe.
 */
#include "fakes/StallingDisplay.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace tolvenmark::testing {

namespace {

// xcb reaches ":N" first through the abstract socket "@/tmp/.X11-unix/XN".
sockaddr_un abstractAddress(int display, socklen_t& length) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = "/tmp/.X11-unix/X" + std::to_string(display);
    std::memcpy(address.sun_path + 1, path.data(), path.size());
    // The zero byte left at the start of sun_path by value-initialising makes the name abstract,
    // and the length has no terminator: display 4000 gives a 20-byte path, so the length is
    // offsetof (2 on Linux) + 1 + 20 = 23.
    length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + path.size());
    return address;
}

int connectTo(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Copying at most size-1 bytes leaves the last byte zero from the initialiser, so the path
    // always stays terminated.
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        if (fd >= 0) {
            ::close(fd);
        }
        return -1;
    }
    return fd;
}

// Writes all of it; the server always reads, and a client reads its replies. A client that gave up and hung up
// ends its pair, never the test process with SIGPIPE.
bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        // MSG_NOSIGNAL turns a peer's hang-up into an error return; EINTR retries, and any other
        // error or a zero-byte send reports failure so the caller closes the pair.
        const ssize_t written = ::send(fd, data, size, MSG_NOSIGNAL);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

struct Pair {
    int client = -1;
    int server = -1;
};

} // namespace

StallingDisplay::StallingDisplay(const std::string& display) {
    // Everything after the first colon is the number, so ":0" gives ".../X0"; with no colon, npos
    // + 1 wraps to 0 and the whole string is used.
    m_serverSocket = "/tmp/.X11-unix/X" + display.substr(display.find(':') + 1);
    m_listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // On failure m_name stays empty, so isRunning is false and no thread starts; the nonblocking
    // pipe keeps wake() from ever blocking.
    if (m_listener < 0 || ::pipe2(m_wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        return;
    }
    // A display number nobody uses: abstract names need no file and vanish with the socket.
    for (int number = 4000; number < 4100 && m_name.empty(); ++number) {
        socklen_t length = 0;
        const sockaddr_un address = abstractAddress(number, length);
        // Tries numbers 4000 to 4099 and keeps the first that both binds and listens.
        if (::bind(m_listener, reinterpret_cast<const sockaddr*>(&address), length) == 0 &&
            ::listen(m_listener, 16) == 0) {
            m_name = ":" + std::to_string(number);
        }
    }
    if (!m_name.empty()) {
        m_thread = std::thread([this] { run(); });
    }
}

StallingDisplay::~StallingDisplay() {
    m_ending = true;
    wake();
    if (m_thread.joinable()) {
        m_thread.join();
    }
    for (const int fd : {m_listener, m_wake[0], m_wake[1]}) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
}

void StallingDisplay::stallAfter(std::size_t bytes) {
    {
        const std::lock_guard guard(m_mutex);
        m_stalling = true;
        m_budget = bytes;
    }
    wake();
}

void StallingDisplay::resume() {
    {
        const std::lock_guard guard(m_mutex);
        m_stalling = false;
    }
    wake();
}

void StallingDisplay::wake() const {
    const char byte = 0;
    // Ignoring the result is harmless: a full pipe already holds a pending wake-up.
    [[maybe_unused]] const auto ignored = ::write(m_wake[1], &byte, 1);
}

void StallingDisplay::run() {
    std::vector<Pair> pairs;
    std::array<char, 65536> buffer{};
    while (!m_ending) {
        bool stalled = false;
        std::size_t budget = 0;
        {
            const std::lock_guard guard(m_mutex);
            // A snapshot for this round: stalled means stalling with the budget spent, and budget
            // is how many client bytes may be read, a whole buffer when not stalling.
            stalled = m_stalling && m_budget == 0;
            budget = m_stalling ? m_budget : buffer.size();
        }
        // Layout: index 0 is the wake pipe, 1 the listener, and for pair i, 2+2i is the client and
        // 3+2i the server. While stalled, the listener and clients ask for no events, but poll
        // still reports client hang-ups and errors.
        std::vector<pollfd> watched{{m_wake[0], POLLIN, 0}, {m_listener, static_cast<short>(stalled ? 0 : POLLIN), 0}};
        for (const Pair& pair : pairs) {
            watched.push_back({pair.client, static_cast<short>(stalled ? 0 : POLLIN), 0});
            watched.push_back({pair.server, POLLIN, 0});
        }
        if (::poll(watched.data(), watched.size(), -1) < 0 && errno != EINTR) {
            return;
        }
        if (watched[0].revents) {
            char drained[64];
            while (::read(m_wake[0], drained, sizeof(drained)) > 0) {
            }
        }
        std::vector<Pair> open;
        // A client is kept only if the real server's socket also connects, otherwise it is closed
        // at once; new pairs go into open, so they are watched only from the next round.
        if (watched[1].revents & POLLIN) {
            const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            const int server = client >= 0 ? connectTo(m_serverSocket) : -1;
            if (server >= 0) {
                open.push_back({client, server});
            } else if (client >= 0) {
                ::close(client);
            }
        }
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            const Pair& pair = pairs[i];
            bool ok = true;
            const short fromClient = watched[2 + 2 * i].revents;
            // Budget can also reach zero earlier in the same round, after another pair's read, so
            // POLLIN may be set here; the data is left queued and only a hang-up or error closes
            // the pair.
            if (fromClient && budget == 0) {
                ok = (fromClient & (POLLHUP | POLLERR)) == 0; // stalled: only a hang-up is noticed
            } else if (fromClient) {
                // Reads at most the remaining budget: after stallAfter(10), with 25 bytes waiting,
                // 10 are forwarded, m_budget becomes 0 and 15 wait in the socket until resume().
                const ssize_t got = ::read(pair.client, buffer.data(), std::min(budget, buffer.size()));
                ok = got > 0 && writeAll(pair.server, buffer.data(), static_cast<std::size_t>(got));
                if (got > 0) {
                    const std::lock_guard guard(m_mutex);
                    if (m_stalling) {
                        // stallAfter may have lowered m_budget since the snapshot, so min keeps
                        // the subtraction from wrapping.
                        m_budget -= std::min(m_budget, static_cast<std::size_t>(got));
                    }
                    budget = m_stalling ? m_budget : buffer.size();
                }
            }
            // Server data is forwarded whatever the budget, so replies to requests already passed
            // still reach the client; a server hang-up (read of 0) closes both ends.
            if (ok && watched[3 + 2 * i].revents) {
                const ssize_t got = ::read(pair.server, buffer.data(), buffer.size());
                ok = got > 0 && writeAll(pair.client, buffer.data(), static_cast<std::size_t>(got));
            }
            if (ok) {
                open.push_back(pair);
            } else {
                ::close(pair.client);
                ::close(pair.server);
            }
        }
        // Only surviving and new pairs carry over, which keeps the watched indices in step with
        // pairs next round.
        pairs = std::move(open);
    }
    for (const Pair& pair : pairs) {
        ::close(pair.client);
        ::close(pair.server);
    }
}

} // namespace tolvenmark::testing
