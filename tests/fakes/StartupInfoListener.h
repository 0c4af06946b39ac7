#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct xcb_connection_t;

namespace tolvenmark::testing {

// What a launcher hears of its launches: the startup-notification messages ("remove: ID=...") broadcast on
// the root window of the test's display, from the moment it is made.
class StartupInfoListener {
public:
    explicit StartupInfoListener(const std::string& display);
    ~StartupInfoListener();
    StartupInfoListener(const StartupInfoListener&) = delete;
    StartupInfoListener& operator=(const StartupInfoListener&) = delete;

    bool isConnected() const;
    // Every whole message heard so far, in order.
    const std::vector<std::string>& messages();

private:
    xcb_connection_t* m_c;
    std::uint32_t m_begin = 0;
    std::uint32_t m_more = 0;
    std::map<std::uint32_t, std::string> m_partial; // by the window that names each message
    std::vector<std::string> m_messages;
};

} // namespace tolvenmark::testing
