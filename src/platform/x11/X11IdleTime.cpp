#include "platform/x11/X11IdleTime.h"

#include "platform/x11/X11HeldConnection.h"

#include <cstring>
#include <limits>
#include <mutex>
#include <xcb/screensaver.h>
#include <xcb/xcb.h>

namespace tolvenmark {

namespace {

constexpr const char* extensionName = "MIT-SCREEN-SAVER";

} // namespace

// Whether the extension is there, learnt once per connection.
struct X11IdleTime::Cache {
    std::mutex mutex;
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
        if (m_cache->connection.lock() != held->connection) {
            // xcb looks an extension up itself, with a wait that has no bound, before its first request. Ask
            // first with our deadline: once the server has answered, xcb's own lookup is one round trip to a
            // server known to be alive.
            const auto sequence =
                xcb_query_extension(x.get(), static_cast<std::uint16_t>(std::strlen(extensionName)), extensionName)
                    .sequence;
            auto reply = x.await<xcb_query_extension_reply_t>(sequence, deadline);
            if (!reply) {
                return std::unexpected(reply.error());
            }
            m_cache->present = (*reply)->present != 0;
            if (m_cache->present) {
                const xcb_query_extension_reply_t* known = xcb_get_extension_data(x.get(), &xcb_screensaver_id);
                m_cache->present = known != nullptr && known->present != 0;
            }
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
    return (*info)->ms_since_user_input / 1000.0;
}

double X11IdleTime::secondsSinceInput() const {
    const auto seconds = read();
    return seconds ? *seconds : std::numeric_limits<double>::infinity();
}

} // namespace tolvenmark
