/*
 * Sends EWMH close and activate requests to the window manager on the session's shared connection,
 * held for the whole exchange under one deadline. send interns the request's atom, sends one
 * checked client message per window to the root, then syncs with a round trip. After the sync it
 * collects any errors the messages caused, reporting one error code.
 */
#include "platform/x11/X11WindowRequests.h"

#include "platform/x11/X11HeldConnection.h"

#include <cstring>
#include <xcb/xcb.h>

namespace tolvenmark {

namespace {

// EWMH: requests from pagers and taskbars carry source indication 2, which window managers honour without
// their focus-stealing prevention.
constexpr std::uint32_t fromPager = 2;

// Activate and close share one path and differ only in the atom and the order of the message data.
const char* atomName(bool close) {
    return close ? "_NET_CLOSE_WINDOW" : "_NET_ACTIVE_WINDOW";
}

} // namespace

X11WindowRequests::X11WindowRequests(std::shared_ptr<X11Session> session, std::chrono::milliseconds replyTimeout)
    : m_session(std::move(session)), m_replyTimeout(replyTimeout) {}

std::expected<void, X11Error> X11WindowRequests::close(const std::vector<std::uint32_t>& windows) const {
    return send(Request::close, windows);
}

std::expected<void, X11Error> X11WindowRequests::activate(std::uint32_t window) const {
    return send(Request::activate, {window});
}

std::expected<void, X11Error> X11WindowRequests::send(Request request,
                                                      const std::vector<std::uint32_t>& windows) const {
    // No windows means success without touching the connection.
    if (windows.empty()) {
        return {};
    }
    // One deadline covers the hold, the atom lookup and the sync.
    const X11Deadline deadline = std::chrono::steady_clock::now() + m_replyTimeout;
    auto held = X11HeldConnection::take(m_session.get(), deadline);
    if (!held) {
        return std::unexpected(held.error());
    }
    X11Connection& x = **held;
    const bool close = request == Request::close;
    const char* name = atomName(close);
    // Interned on each call with only_if_exists off, so the atom is created if missing.
    auto atom = x.await<xcb_intern_atom_reply_t>(
        xcb_intern_atom(x.get(), 0, static_cast<std::uint16_t>(std::strlen(name)), name).sequence, deadline);
    if (!atom) {
        return std::unexpected(atom.error());
    }
    std::vector<xcb_void_cookie_t> sent;
    for (const std::uint32_t window : windows) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = (*atom)->atom;
        // EWMH puts the timestamp first for close and the source first for activate.
        if (close) {
            message.data.data32[0] = XCB_CURRENT_TIME;
            message.data.data32[1] = fromPager;
        } else {
            message.data.data32[0] = fromPager;
            message.data.data32[1] = XCB_CURRENT_TIME;
        }
        // Checked, so any error a message causes can be collected below.
        sent.push_back(xcb_send_event_checked(x.get(), 0, x.root(),
                                              XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                                              reinterpret_cast<const char*>(&message)));
    }
    // A round trip after the messages: once its reply is in, every error they caused is in too, and checking
    // them no longer waits.
    auto synced = x.await<xcb_get_input_focus_reply_t>(xcb_get_input_focus(x.get()).sequence, deadline);
    if (!synced) {
        // Each checked cookie is handed to discard before returning, since they will not be
        // checked here.
        for (const auto cookie : sent) {
            x.discard(cookie.sequence);
        }
        return std::unexpected(synced.error());
    }
    // Starts as success. When several messages failed, the last error's code is the one returned.
    std::expected<void, X11Error> outcome;
    for (const auto cookie : sent) {
        if (xcb_generic_error_t* error = xcb_request_check(x.get(), cookie)) {
            outcome = std::unexpected(X11Error{X11Error::Kind::requestFailed, error->error_code});
            std::free(error);
        }
    }
    return outcome;
}

} // namespace tolvenmark
