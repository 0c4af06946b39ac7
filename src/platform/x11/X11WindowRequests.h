#pragma once

#include "platform/x11/X11Error.h"

#include <chrono>
#include <cstdint>
#include <expected>
#include <memory>
#include <vector>

namespace tolvenmark {

class X11Session;

// Asks the window manager to close or activate client windows, as a taskbar does: EWMH client messages to
// the root window (_NET_CLOSE_WINDOW, _NET_ACTIVE_WINDOW, source indication 2). Closing is a request the app
// hears as the user's own click on the close button: it may ask to save first, or stay. Each call waits until
// the server took its messages, no longer than `replyTimeout`. Safe from any thread.
class X11WindowRequests {
public:
    explicit X11WindowRequests(std::shared_ptr<X11Session> session,
                               std::chrono::milliseconds replyTimeout = std::chrono::milliseconds(250));

    std::expected<void, X11Error> close(const std::vector<std::uint32_t>& windows) const;
    std::expected<void, X11Error> activate(std::uint32_t window) const;

private:
    enum class Request { close, activate };
    std::expected<void, X11Error> send(Request request, const std::vector<std::uint32_t>& windows) const;

    std::shared_ptr<X11Session> m_session;
    std::chrono::milliseconds m_replyTimeout;
};

} // namespace tolvenmark
