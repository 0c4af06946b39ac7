/*
 * Takes the session's shared connection and locks it for one caller, with both waits bounded by
 * the same deadline, so any hold it returns owns its lock.
 */
#include "platform/x11/X11HeldConnection.h"

#include "platform/x11/X11Session.h"

namespace tolvenmark {

std::expected<X11HeldConnection, X11Error> X11HeldConnection::take(X11Session* session, X11Deadline deadline) {
    if (!session) {
        return std::unexpected(X11Error{X11Error::Kind::unavailable, 0});
    }
    auto connection = session->connection(deadline);
    if (!connection) {
        return std::unexpected(connection.error());
    }
    // The lock wait reuses the deadline the connection wait used, so the two waits together end by
    // it.
    X11HeldConnection held{*connection, (*connection)->lockUntil(deadline)};
    if (!held.lock.owns_lock()) {
        return std::unexpected(X11Error{X11Error::Kind::timedOut, 0});
    }
    return held;
}

} // namespace tolvenmark
