#pragma once

#include <cstdint>
#include <string>

struct xcb_connection_t;

namespace tolvenmark::testing {

// The user's hands on a display of the test's own, through XTEST: the server takes what it sends as input from
// its devices. Each call is done on the server when it returns.
class XTestInput {
public:
    explicit XTestInput(const std::string& display);
    ~XTestInput();
    XTestInput(const XTestInput&) = delete;
    XTestInput& operator=(const XTestInput&) = delete;

    bool isConnected() const;

    void movePointer(int x, int y);
    void scrollDown();                        // one step of the wheel
    void click(std::uint8_t button = 1);      // press and release where the pointer is; 3 is the right button
    void pressKey(std::uint8_t keycode = 38); // and release it; 38 is "a" on the usual keymaps

private:
    void fake(std::uint8_t type, std::uint8_t detail, int x = 0, int y = 0);
    void sync();

    xcb_connection_t* m_connection;
    std::uint32_t m_root = 0;
};

} // namespace tolvenmark::testing
