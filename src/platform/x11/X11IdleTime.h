#pragma once

#include "platform/x11/X11Error.h"

#include <chrono>
#include <expected>
#include <memory>

namespace tolvenmark {

class X11Session;

// Seconds since the user's last input of any kind (keys, pointer, touch): the MIT-SCREEN-SAVER extension's
// ms_since_user_input, asked on the session's shared connection with a bounded wait. Copies share what they
// learnt about the server. Safe from any thread.
class X11IdleTime {
public:
    explicit X11IdleTime(std::shared_ptr<X11Session> session,
                         std::chrono::milliseconds replyTimeout = std::chrono::milliseconds(250));

    // Unavailable without an X11 desktop (Wayland, no display) or where the server lacks the extension.
    std::expected<double, X11Error> read() const;

    // +infinity whenever it cannot be read: a reader that fails never says the user just typed.
    double secondsSinceInput() const;

private:
    struct Cache;
    std::shared_ptr<X11Session> m_session;
    std::chrono::milliseconds m_replyTimeout;
    std::shared_ptr<Cache> m_cache;
};

} // namespace tolvenmark
