/*
 * Sends fake pointer, button and key input to a display through XTEST on a connection of its own.
 * Every public call queues requests through fake() and then sync()s, so the server has applied
 * them before the call returns.
 */
#include "fakes/XTestInput.h"

#include <cstdlib>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

namespace tolvenmark::testing {

XTestInput::XTestInput(const std::string& display) : m_connection(xcb_connect(display.c_str(), nullptr)) {
    if (isConnected()) {
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    }
}

XTestInput::~XTestInput() {
    xcb_disconnect(m_connection);
}

bool XTestInput::isConnected() const {
    return xcb_connection_has_error(m_connection) == 0;
}

void XTestInput::movePointer(int x, int y) {
    // Motion is given against the root window with detail 0, so x and y are absolute screen
    // coordinates.
    fake(XCB_MOTION_NOTIFY, 0, x, y);
    sync();
}

void XTestInput::scrollDown() {
    // Button 5 is the wheel's downward step in X's usual button numbering.
    fake(XCB_BUTTON_PRESS, 5);
    fake(XCB_BUTTON_RELEASE, 5);
    sync();
}

void XTestInput::click(std::uint8_t button) {
    fake(XCB_BUTTON_PRESS, button);
    fake(XCB_BUTTON_RELEASE, button);
    sync();
}

void XTestInput::pressKey(std::uint8_t keycode) {
    fake(XCB_KEY_PRESS, keycode);
    fake(XCB_KEY_RELEASE, keycode);
    sync();
}

void XTestInput::fake(std::uint8_t type, std::uint8_t detail, int x, int y) {
    // Coordinates are cut to 16 bits as the protocol carries them; button and key events ignore
    // both them and the window.
    xcb_test_fake_input(m_connection, type, detail, XCB_CURRENT_TIME, type == XCB_MOTION_NOTIFY ? m_root : XCB_NONE,
                        static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), 0);
}

// A round trip: the server handled every request before it answers this one.
void XTestInput::sync() {
    std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
}

} // namespace tolvenmark::testing
