/*
 * Hands out the one shared connection to the desktop's display, reusing it while unbroken.
 * Otherwise it joins or starts the single connect attempt and waits for it no longer than the
 * caller's deadline. The mutex guards both the connection and the attempt, but it is released
 * while waiting. The caller that takes the attempt's outcome stores the connection for everyone
 * else.
 */
#include "platform/x11/X11Session.h"

#include "platform/x11/X11Environment.h"

namespace tolvenmark {

X11Session::X11Session(std::optional<std::string> display) : m_display(std::move(display)) {}

std::shared_ptr<X11Session> X11Session::forThisDesktop() {
    return std::make_shared<X11Session>(desktopX11Display(X11Environment::current()));
}

std::expected<std::shared_ptr<X11Connection>, X11Error> X11Session::connection(X11Deadline deadline) {
    if (!m_display) {
        return std::unexpected(X11Error{X11Error::Kind::unavailable, 0});
    }
    std::shared_ptr<X11ConnectAttempt> attempt;
    {
        const std::lock_guard guard(m_mutex);
        // A broken connection is never handed out. It is dropped here and a new attempt started.
        if (m_connection && !m_connection->isBroken()) {
            return m_connection;
        }
        // Readers still holding a broken connection keep it alive until they are done with it.
        m_connection.reset();
        // Later callers join the running attempt instead of starting another.
        if (!m_attempt) {
            m_attempt = X11ConnectAttempt::start(*m_display);
        }
        attempt = m_attempt;
    }
    // Waits without the mutex, so other callers and readers of the current connection are not
    // blocked.
    auto outcome = attempt->wait(deadline);
    const std::lock_guard guard(m_mutex);
    if (outcome) {
        // Cleared only if no newer attempt replaced it meanwhile.
        if (m_attempt == attempt) {
            m_attempt.reset();
        }
        if (!*outcome) {
            return std::unexpected(outcome->error());
        }
        m_connection = std::shared_ptr<X11Connection>(std::move(**outcome));
        return m_connection;
    }
    // Another caller took the outcome, or the attempt is still running.
    if (m_connection) {
        return m_connection;
    }
    // An ended attempt whose outcome went elsewhere without a connection counts as failed. One
    // still running counts as timed out.
    return std::unexpected(attempt->hasEnded() ? X11Error{X11Error::Kind::connectionFailed, 0}
                                               : X11Error{X11Error::Kind::timedOut, 0});
}

} // namespace tolvenmark
