/*
 * Holds the one Xvfb display and openbox window manager that the X11 tests share, and the Outside
 * connection through which a test reads the server and drives input the way another client would.
 * runOnTestDesktop has to run first: it starts both and stores them in file-scope pointers that
 * testDesktop, testWindowManager and every Outside constructor dereference. Only then does it set
 * DISPLAY and QT_QPA_PLATFORM and build QApplication, so the toolkit uses the same display. Each
 * Outside owns its own xcb connection, and every input method ends with a round trip, so the
 * server has handled the events by the time the method returns.
 */
#include "X11TestDesktop.h"

#include "fakes/Openbox.h"
#include "fakes/XcbRequests.h"
#include "fakes/XvfbDisplay.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

namespace tolvenmark::testing {

namespace {

// Null until runOnTestDesktop sets them; they point at its locals, which live until RUN_ALL_TESTS
// returns.
XvfbDisplay* display = nullptr;
Openbox* windowManager = nullptr;

} // namespace

XvfbDisplay& testDesktop() {
    return *display;
}

Openbox& testWindowManager() {
    return *windowManager;
}

// Takes the root of the first screen.
Outside::Outside() : m_c(xcb_connect(display->name().c_str(), nullptr)) {
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root;
}

Outside::~Outside() {
    xcb_disconnect(m_c);
}

std::uint32_t Outside::atom(const char* name) {
    return internAtom(m_c, name);
}

// The length asked for is in 32-bit units, so at most 64 values are read; the value length is in
// bytes, so 3 cardinals come back as 12 / 4 = 3. The result is empty when there is no reply or the
// format is not 32.
std::vector<std::uint32_t> Outside::cardinals(std::uint32_t window, const char* property) {
    auto* reply = xcb_get_property_reply(
        m_c, xcb_get_property(m_c, 0, window, atom(property), XCB_GET_PROPERTY_TYPE_ANY, 0, 64), nullptr);
    std::vector<std::uint32_t> values;
    if (reply && reply->format == 32) {
        const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
        values.assign(data, data + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return values;
}

// Reads up to 256 units of 4 bytes, that is 1024 bytes, and only 8-bit properties.
std::string Outside::text(std::uint32_t window, const char* property) {
    auto* reply = xcb_get_property_reply(
        m_c, xcb_get_property(m_c, 0, window, atom(property), XCB_GET_PROPERTY_TYPE_ANY, 0, 256), nullptr);
    std::string value;
    if (reply && reply->format == 8) {
        value.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                     static_cast<std::size_t>(xcb_get_property_value_length(reply)));
    }
    std::free(reply);
    return value;
}

std::uint32_t Outside::inputFocus() {
    auto* reply = xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr);
    // 0 when the server gave no reply.
    const std::uint32_t focus = reply ? reply->focus : 0;
    std::free(reply);
    return focus;
}

std::uint32_t Outside::windowUnderPointer() {
    auto* reply = xcb_query_pointer_reply(m_c, xcb_query_pointer(m_c, m_root), nullptr);
    // child is 0 when the pointer is over the root itself or there is no reply.
    const std::uint32_t child = reply ? reply->child : 0;
    std::free(reply);
    return child;
}

// Climbs parents until the next one is the root; a client inside an openbox frame yields the
// frame. Returns 0 once the window is gone.
std::uint32_t Outside::topLevelOf(std::uint32_t window) {
    for (;;) {
        auto* tree = xcb_query_tree_reply(m_c, xcb_query_tree(m_c, window), nullptr);
        if (!tree) {
            return 0;
        }
        const std::uint32_t parent = tree->parent;
        std::free(tree);
        if (parent == m_root || parent == 0) {
            return window;
        }
        window = parent;
    }
}

void Outside::movePointer(QPoint to) {
    // Absolute motion relative to the root; coordinates are cut to 16 bits, the range the protocol
    // carries.
    xcb_test_fake_input(m_c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, m_root, static_cast<std::int16_t>(to.x()),
                        static_cast<std::int16_t>(to.y()), 0);
    sync();
}

void Outside::click() {
    // Press and release of button 1, wherever the pointer is.
    xcb_test_fake_input(m_c, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(m_c, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    sync();
}

void Outside::pressKey(std::uint32_t keysym) {
    const std::uint8_t code = keycodeOf(keysym);
    xcb_test_fake_input(m_c, XCB_KEY_PRESS, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(m_c, XCB_KEY_RELEASE, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    sync();
}

std::uint32_t Outside::createBackdrop() {
    const std::uint32_t id = xcb_generate_id(m_c);
    // Values go in the order of their mask bits: the background pixel first, then
    // override-redirect.
    const std::uint32_t values[] = {0x3a5470, 1}; // a slate background, not framed
    xcb_create_window(m_c, XCB_COPY_FROM_PARENT, id, m_root, 0, 0, 1280, 800, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    xcb_map_window(m_c, id);
    const std::uint32_t below[] = {XCB_STACK_MODE_BELOW};
    // Stacked below everything already mapped.
    xcb_configure_window(m_c, id, XCB_CONFIG_WINDOW_STACK_MODE, below);
    sync();
    return id;
}

void Outside::sync() {
    roundTrip(m_c);
}

// Reads the whole keyboard map and returns the first keycode whose row holds the keysym, or 0.
// With 2 keysyms per keycode and a minimum keycode of 8, a match at i = 5 gives 8 + 5 / 2 = 10.
std::uint8_t Outside::keycodeOf(std::uint32_t keysym) {
    const xcb_setup_t* setup = xcb_get_setup(m_c);
    const std::uint8_t count = setup->max_keycode - setup->min_keycode + 1;
    auto* map = xcb_get_keyboard_mapping_reply(m_c, xcb_get_keyboard_mapping(m_c, setup->min_keycode, count), nullptr);
    std::uint8_t found = 0;
    if (map) {
        const auto* syms = xcb_get_keyboard_mapping_keysyms(map);
        for (int i = 0; i < count * map->keysyms_per_keycode && !found; ++i) {
            if (syms[i] == keysym) {
                found = static_cast<std::uint8_t>(setup->min_keycode + i / map->keysyms_per_keycode);
            }
        }
    }
    std::free(map);
    return found;
}

// Returns 1 without running any test when Xvfb or openbox does not start.
int runOnTestDesktop(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    XvfbDisplay xvfb;
    if (!xvfb.isRunning()) {
        std::fprintf(stderr, "Xvfb did not start\n");
        return 1;
    }
    display = &xvfb;
    Openbox openbox(xvfb.name());
    if (!openbox.isRunning()) {
        std::fprintf(stderr, "openbox did not start (scripts/install-deps installs it)\n");
        return 1;
    }
    windowManager = &openbox;
    qputenv("DISPLAY", QByteArray::fromStdString(xvfb.name()));
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}

} // namespace tolvenmark::testing
