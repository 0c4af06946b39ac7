/*
 * Reads how long the user has been idle through the screen saver extension, on the session's
 * shared connection. read holds the connection, asks once per connection whether the server has
 * the extension, then queries the root window and turns milliseconds into seconds.
 * secondsSinceInput maps every failure to +infinity. Copies share one cache through a shared
 * pointer, guarded by its own mutex.
 */
#include "platform/x11/X11IdleTime.h"

#include "platform/x11/X11HeldConnection.h"

#include <limits>
#include <mutex>
#include <xcb/screensaver.h>
#include <xcb/xcb.h>

namespace tolvenmark {

// Whether the extension is there, learnt once per connection.
struct X11IdleTime::Cache {
    // Guards both fields below. It is held across the extension lookup, so concurrent first reads
    // ask only once.
    std::mutex mutex;
    // Weak, so the cache never keeps a dropped connection alive.
    std::weak_ptr<X11Connection> connection;
    bool present = false;
};

X11IdleTime::X11IdleTime(std::shared_ptr<X11Session> session, std::chrono::milliseconds replyTimeout)
    : m_session(std::move(session)), m_replyTimeout(replyTimeout), m_cache(std::make_shared<Cache>()) {}

std::expected<double, X11Error> X11IdleTime::read() const {
    const X11Deadline deadline = std::chrono::steady_clock::now() + m_replyTimeout;
    auto held = X11HeldConnection::take(m_session.get(), deadline);
    if (!held) {
        return std::unexpected(held.error());
    }
    X11Connection& x = **held;
    {
        const std::lock_guard guard(m_cache->mutex);
        // A new connection, or the old one expired after a reconnect, fails this comparison and
        // the presence is asked again.
        if (m_cache->connection.lock() != held->connection) {
            auto present = x.hasExtension(xcb_screensaver_id, deadline);
            if (!present) {
                // A failed lookup leaves the cache as it was, so the next call asks again.
                return std::unexpected(present.error());
            }
            m_cache->present = *present;
            m_cache->connection = held->connection;
        }
        if (!m_cache->present) {
            return std::unexpected(X11Error{X11Error::Kind::unavailable, 0});
        }
    }
    auto info =
        x.await<xcb_screensaver_query_info_reply_t>(xcb_screensaver_query_info(x.get(), x.root()).sequence, deadline);
    if (!info) {
        return std::unexpected(info.error());
    }
    // For example, 1500 ms gives 1.5 seconds.
    return (*info)->ms_since_user_input / 1000.0;
}

double X11IdleTime::secondsSinceInput() const {
    const auto seconds = read();
    return seconds ? *seconds : std::numeric_limits<double>::infinity();
}

} // namespace tolvenmark
