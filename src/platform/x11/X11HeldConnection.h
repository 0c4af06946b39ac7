#pragma once

#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Error.h"

#include <expected>
#include <memory>
#include <mutex>

namespace tolvenmark {

class X11Session;

// The session's shared connection, held by one reader until dropped, so that no other thread reads replies
// off its socket meanwhile.
struct X11HeldConnection {
    std::shared_ptr<X11Connection> connection;
    std::unique_lock<std::timed_mutex> lock; // released before the connection

    X11Connection& operator*() const { return *connection; }

    // Waits for the connection and the hold no longer than `deadline`; unavailable without a session.
    static std::expected<X11HeldConnection, X11Error> take(X11Session* session, X11Deadline deadline);
};

} // namespace tolvenmark
