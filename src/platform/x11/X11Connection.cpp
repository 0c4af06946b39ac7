#include "platform/x11/X11Connection.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <poll.h>
#include <thread>
#include <utility>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

namespace tolvenmark {

namespace {

std::uint32_t rootOf(xcb_connection_t* connection, int screen) {
    const xcb_setup_t* setup = xcb_get_setup(connection);
    if (!setup) {
        return 0;
    }
    auto screens = xcb_setup_roots_iterator(setup);
    for (int i = 0; screens.rem > 0; ++i, xcb_screen_next(&screens)) {
        if (i == screen) {
            return screens.data->root;
        }
    }
    return 0;
}

} // namespace

X11Connection::X11Connection(xcb_connection_t* connection, int screen)
    : m_connection(connection), m_root(rootOf(connection, screen)) {}

X11Connection::~X11Connection() {
    xcb_disconnect(m_connection);
}

int X11Connection::fileDescriptor() const {
    return xcb_get_file_descriptor(m_connection);
}

bool X11Connection::isBroken() const {
    return m_abandoned || xcb_connection_has_error(m_connection) != 0;
}

// Until the socket is ready for `events`, a bounded while at a time; a deadline already passed still
// looks once.
std::expected<void, X11Error> X11Connection::waitFor(short events, X11Deadline deadline) {
    for (;;) {
        if (const int broken = xcb_connection_has_error(m_connection)) {
            return std::unexpected(X11Error{X11Error::Kind::connectionFailed, broken});
        }
        const auto left = std::max<std::int64_t>(
            0, std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count());
        pollfd socket{fileDescriptor(), events, 0};
        const int ready = ::poll(&socket, 1, static_cast<int>(std::min<std::int64_t>(left, 1000)));
        if (ready < 0 && errno != EINTR) {
            return std::unexpected(X11Error{X11Error::Kind::connectionFailed, errno});
        }
        if (ready > 0) {
            return {};
        }
        if (left == 0) {
            abandon();
            return std::unexpected(X11Error{X11Error::Kind::timedOut, 0});
        }
    }
}

std::expected<void, X11Error> X11Connection::flush(X11Deadline deadline) {
    // The kernel reports a socket writable only with ample room (a unix socket while at most a quarter of
    // its buffer is taken, TCP while a good part of its buffer is free): far more than the few kilobytes a
    // reader keeps unsent, so xcb writes them whole and never waits.
    if (auto writable = waitFor(POLLOUT, deadline); !writable) {
        return writable;
    }
    if (xcb_flush(m_connection) <= 0) {
        return std::unexpected(X11Error{X11Error::Kind::connectionFailed, xcb_connection_has_error(m_connection)});
    }
    return {};
}

std::expected<XcbReply<void>, X11Error> X11Connection::awaitReply(unsigned int sequence, X11Deadline deadline) {
    bool flushed = false;
    for (;;) {
        void* reply = nullptr;
        xcb_generic_error_t* error = nullptr;
        // Reads what the socket holds without blocking, then looks for this reply.
        if (xcb_poll_for_reply(m_connection, sequence, &reply, &error)) {
            if (error) {
                const int code = error->error_code;
                std::free(error);
                std::free(reply);
                return std::unexpected(X11Error{X11Error::Kind::requestFailed, code});
            }
            if (!reply) {
                return std::unexpected(X11Error{X11Error::Kind::requestFailed, 0});
            }
            return XcbReply<void>(reply);
        }
        // The request may not be written yet: once, before waiting for its reply.
        auto ready = std::exchange(flushed, true) ? waitFor(POLLIN, deadline) : flush(deadline);
        if (!ready) {
            discard(sequence);
            return std::unexpected(ready.error());
        }
    }
}

void X11Connection::discard(unsigned int sequence) {
    xcb_discard_reply(m_connection, sequence);
}

std::expected<bool, X11Error> X11Connection::hasExtension(xcb_extension_t& extension, X11Deadline deadline) {
    // xcb looks an extension up itself before its first request, and xcb_get_extension_data waits for that
    // answer without a bound. Ask through xcb, and look only once a later reply has come in (replies arrive
    // in order): the answer is then read already.
    xcb_prefetch_extension_data(m_connection, &extension);
    if (auto later = await<xcb_get_input_focus_reply_t>(xcb_get_input_focus(m_connection).sequence, deadline); !later) {
        return std::unexpected(later.error());
    }
    const xcb_query_extension_reply_t* known = xcb_get_extension_data(m_connection, &extension);
    return known != nullptr && known->present != 0;
}

struct X11ConnectAttempt::State {
    std::mutex mutex;
    std::condition_variable ended;
    bool hasEnded = false;
    bool taken = false;
    xcb_connection_t* connection = nullptr;
    int screen = 0;

    ~State() {
        if (connection) {
            xcb_disconnect(connection);
        }
    }
};

std::shared_ptr<X11ConnectAttempt> X11ConnectAttempt::start(const std::string& display) {
    auto state = std::make_shared<State>();
    // xcb_connect has no timeout of its own; the thread owns its share of the state, so a connection that
    // comes too late is closed with the last owner.
    std::thread([state, display] {
        int screen = 0;
        xcb_connection_t* connection = xcb_connect(display.c_str(), &screen);
        const std::lock_guard guard(state->mutex);
        state->connection = connection;
        state->screen = screen;
        state->hasEnded = true;
        state->ended.notify_all();
    }).detach();
    return std::shared_ptr<X11ConnectAttempt>(new X11ConnectAttempt(std::move(state)));
}

bool X11ConnectAttempt::hasEnded() const {
    const std::lock_guard guard(m_state->mutex);
    return m_state->hasEnded;
}

std::optional<std::expected<std::unique_ptr<X11Connection>, X11Error>> X11ConnectAttempt::wait(X11Deadline deadline) {
    std::unique_lock lock(m_state->mutex);
    if (!m_state->ended.wait_until(lock, deadline, [&] { return m_state->hasEnded; }) || m_state->taken) {
        return std::nullopt;
    }
    m_state->taken = true;
    xcb_connection_t* connection = std::exchange(m_state->connection, nullptr);
    if (const int error = xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return std::unexpected(X11Error{X11Error::Kind::connectionFailed, error});
    }
    auto made = std::make_unique<X11Connection>(connection, m_state->screen);
    if (made->root() == 0) {
        return std::unexpected(X11Error{X11Error::Kind::connectionFailed, 0});
    }
    return made;
}

std::expected<std::unique_ptr<X11Connection>, X11Error> X11Connection::open(const std::string& display,
                                                                            X11Deadline deadline) {
    if (auto outcome = X11ConnectAttempt::start(display)->wait(deadline)) {
        return std::move(*outcome);
    }
    return std::unexpected(X11Error{X11Error::Kind::timedOut, 0});
}

} // namespace tolvenmark
