#pragma once

#include <QPoint>
#include <cstdint>
#include <string>
#include <vector>

struct xcb_connection_t;

namespace tolvenmark::testing {

class Openbox;
class XvfbDisplay;

// The display of the running X11 tests: Xvfb with openbox, set up by runOnTestDesktop.
XvfbDisplay& testDesktop();
Openbox& testWindowManager();

// Starts Xvfb and openbox, the toolkit on that display, waits for the window manager and runs every test.
// Fails (not skips) when Xvfb or openbox is missing: scripts/install-deps installs both.
int runOnTestDesktop(int argc, char** argv);

// The test's own connection: it looks at the server from outside, as another client would, and moves the
// pointer, clicks and types through XTEST, which the window manager sees as the user's own input.
class Outside {
public:
    Outside();
    ~Outside();
    Outside(const Outside&) = delete;
    Outside& operator=(const Outside&) = delete;

    xcb_connection_t* get() const { return m_c; }
    std::uint32_t root() const { return m_root; }

    std::uint32_t atom(const char* name);
    std::vector<std::uint32_t> cardinals(std::uint32_t window, const char* property);
    // A property of 8-bit items (a string, UTF-8 or Latin-1); empty when there is none.
    std::string text(std::uint32_t window, const char* property);
    // The window that has the keyboard, as the server routes key presses.
    std::uint32_t inputFocus();
    // The child of the root window that the pointer is in.
    std::uint32_t windowUnderPointer();
    // The child of the root window that holds `window` (the window manager's frame, or the window itself).
    std::uint32_t topLevelOf(std::uint32_t window);

    void movePointer(QPoint to);
    void click();
    void pressKey(std::uint32_t keysym);

    // A plain window under everything, covering the screen, that no window manager frames.
    std::uint32_t createBackdrop();

    void sync();

private:
    std::uint8_t keycodeOf(std::uint32_t keysym);

    xcb_connection_t* m_c;
    std::uint32_t m_root = 0;
};

} // namespace tolvenmark::testing
