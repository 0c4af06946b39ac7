#pragma once

#include "platform/x11/X11Atoms.h"
#include "platform/x11/X11Error.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <expected>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

struct xcb_connection_t;
struct xcb_extension_t;

namespace tolvenmark {

using X11Deadline = std::chrono::steady_clock::time_point;

struct FreeDeleter {
    void operator()(void* memory) const noexcept { std::free(memory); }
};
template <class T> using XcbReply = std::unique_ptr<T, FreeDeleter>;

// One connection of our own to an X display (never the GUI toolkit's). xcb connections are thread-safe;
// a reader that waits for replies takes the connection with lockUntil() so that no other thread reads its
// replies off the socket while it polls.
//
// No call waits on the server past its deadline. xcb itself waits without a bound whenever the socket is
// full (a server that stopped reading): requests are written only by flush(), once the socket takes them,
// and a reader keeps no more requests unsent than fit xcb's own buffer (maxRequestBytesInFlight), so xcb
// never writes on its own. A server that missed a deadline has requests and replies in flight that no
// reader can account for: the connection is then abandoned, and the session makes a new one.
class X11Connection {
public:
    // Connects, giving up at the deadline: an X server that accepts but never answers holds no caller
    // longer than that (the attempt goes on in the background and is dropped when it ends).
    static std::expected<std::unique_ptr<X11Connection>, X11Error> open(const std::string& display,
                                                                        X11Deadline deadline);

    X11Connection(xcb_connection_t* connection, int screen);
    ~X11Connection();
    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;

    // Below xcb's output buffer (16 KiB), which xcb writes without a bound once it is full.
    static constexpr std::size_t maxRequestBytesInFlight = 8192;

    xcb_connection_t* get() const { return m_connection; }
    std::uint32_t root() const { return m_root; }
    int fileDescriptor() const;
    // The connection failed, or was abandoned after the server missed a deadline.
    bool isBroken() const;
    void abandon() { m_abandoned = true; }

    // Writes the requests sent so far once the socket takes them; fails at the deadline (and abandons the
    // connection) when it does not.
    std::expected<void, X11Error> flush(X11Deadline deadline);

    std::unique_lock<std::timed_mutex> lockUntil(X11Deadline deadline) { return std::unique_lock(m_readers, deadline); }

    // The reply to a request with a reply (sent checked, the default), once it arrived; fails at the
    // deadline (and abandons the connection), on an X error and when the connection broke.
    std::expected<XcbReply<void>, X11Error> awaitReply(unsigned int sequence, X11Deadline deadline);
    template <class T> std::expected<XcbReply<T>, X11Error> await(unsigned int sequence, X11Deadline deadline) {
        auto reply = awaitReply(sequence, deadline);
        if (!reply) {
            return std::unexpected(reply.error());
        }
        return XcbReply<T>(static_cast<T*>(reply->release()));
    }
    // Drops a reply that will not be read.
    void discard(unsigned int sequence);

    // Whether the server has the extension, learnt within the deadline; after a yes, requests of it may be
    // sent. Call with the connection held.
    std::expected<bool, X11Error> hasExtension(xcb_extension_t& extension, X11Deadline deadline);

    // Learnt once per connection, by the first reader; guarded by lockUntil().
    std::optional<X11Atoms> atoms;
    bool answersClientPids = false; // x11ClientPids::probe

private:
    std::expected<void, X11Error> waitFor(short events, X11Deadline deadline);

    xcb_connection_t* m_connection;
    std::uint32_t m_root = 0;
    std::timed_mutex m_readers;
    std::atomic<bool> m_abandoned = false;
};

// A connection being made in the background; several waiters may share it.
class X11ConnectAttempt {
public:
    static std::shared_ptr<X11ConnectAttempt> start(const std::string& display);

    // The outcome once the attempt ended, taken by the first waiter that sees it; none at the deadline
    // while the attempt still runs, and for a waiter that comes after the outcome was taken.
    std::optional<std::expected<std::unique_ptr<X11Connection>, X11Error>> wait(X11Deadline deadline);
    bool hasEnded() const;

private:
    struct State;
    explicit X11ConnectAttempt(std::shared_ptr<State> state) : m_state(std::move(state)) {}
    std::shared_ptr<State> m_state;
};

} // namespace tolvenmark
