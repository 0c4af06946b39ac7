#pragma once

#include "platform/x11/X11Connection.h"

#include <expected>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace tolvenmark {

// The connection to the desktop's X display that the window readers share: made when first needed, made
// again after it broke or was abandoned (its server missed a deadline), and never more than one attempt at
// a time: a server that does not answer costs each caller only its own deadline, while one attempt waits in
// the background until it answers again. Safe from any thread.
class X11Session {
public:
    // None: no X11 desktop, and every reader reports unavailable.
    explicit X11Session(std::optional<std::string> display);

    // The display of the running desktop (desktopX11Display).
    static std::shared_ptr<X11Session> forThisDesktop();

    const std::optional<std::string>& display() const { return m_display; }

    std::expected<std::shared_ptr<X11Connection>, X11Error> connection(X11Deadline deadline);

private:
    std::optional<std::string> m_display;
    std::mutex m_mutex;
    std::shared_ptr<X11Connection> m_connection;
    std::shared_ptr<X11ConnectAttempt> m_attempt;
};

} // namespace tolvenmark
