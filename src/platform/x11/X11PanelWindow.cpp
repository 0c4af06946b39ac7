/*
 * Small requests a floating panel makes about its own window, all on the toolkit's connection.
 * They cover its input shape, desktops and taskbar state, whether the window manager still holds
 * it, and whether a compositor runs. They also record who had the keyboard and give it back. Most
 * calls only send requests and flush. skipTaskbarAndPager, isHeldByWindowManager, hasCompositor
 * and currentFocus wait for replies. Each function returns false or none without a toolkit
 * connection.
 */
#include "platform/x11/X11PanelWindow.h"

#include "platform/x11/QtX11.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Property.h"

#include <algorithm>
#include <string>
#include <xcb/shape.h>
#include <xcb/xcb.h>

namespace tolvenmark {

namespace {

constexpr std::uint32_t everyDesktop = 0xFFFFFFFF;
constexpr std::uint32_t fromPager = 2; // EWMH source indication

} // namespace

bool setInputRegion(std::uint32_t window, const std::vector<QRect>& rects) {
    xcb_connection_t* c = qtX11Connection();
    // Window 0 is refused, since no real window has that id.
    if (!c || window == 0) {
        return false;
    }
    std::vector<xcb_rectangle_t> shape;
    shape.reserve(rects.size());
    for (const QRect& rect : rects) {
        // Empty rectangles are dropped. When all are dropped, an empty list is sent, which leaves
        // no input region at all.
        if (!rect.isEmpty()) {
            // X rectangles carry 16-bit signed positions and 16-bit unsigned sizes.
            shape.push_back({static_cast<std::int16_t>(rect.x()), static_cast<std::int16_t>(rect.y()),
                             static_cast<std::uint16_t>(rect.width()), static_cast<std::uint16_t>(rect.height())});
        }
    }
    // SO_SET replaces the whole input shape rather than adding to it. The offset is 0,0, and
    // UNSORTED promises the server no ordering.
    xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED, window, 0, 0,
                         static_cast<std::uint32_t>(shape.size()), shape.data());
    // Nothing waits for a reply, so the flush is what gets the request out of the client's buffer.
    xcb_flush(c);
    return true;
}

bool showOnEveryDesktop(std::uint32_t window) {
    xcb_connection_t* c = qtX11Connection();
    const std::uint32_t desktop = qtX11Atom("_NET_WM_DESKTOP");
    if (!c || window == 0 || desktop == 0) {
        return false;
    }
    // One 32-bit value with REPLACE, read by the window manager when it maps the window.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, desktop, XCB_ATOM_CARDINAL, 32, 1, &everyDesktop);
    // The EWMH client message: data = desktop, source indication 1 (an application).
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = desktop;
    message.data.data32[0] = everyDesktop;
    message.data.data32[1] = 1;
    // Sent to the root with the substructure masks, which is how EWMH client messages reach the
    // window manager rather than the window itself.
    xcb_send_event(c, 0, qtX11Root(), XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(c);
    return true;
}

bool skipTaskbarAndPager(std::uint32_t window) {
    xcb_connection_t* c = qtX11Connection();
    const std::uint32_t state = qtX11Atom("_NET_WM_STATE");
    if (!c || window == 0 || state == 0) {
        return false;
    }
    // Reads the states already set, up to 1024 atoms, so that REPLACE below keeps them.
    const XcbReply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, state, XCB_ATOM_ATOM, 0, 1024), nullptr));
    std::vector<std::uint32_t> states = propertyValues32(reply.get());
    for (const char* name : {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"}) {
        const std::uint32_t skip = qtX11Atom(name);
        // Only missing states are added, so repeated calls before each showing never duplicate
        // entries.
        if (skip != 0 && std::find(states.begin(), states.end(), skip) == states.end()) {
            states.push_back(skip);
        }
    }
    // When the read failed, the list is empty and only the two skip states are written.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, state, XCB_ATOM_ATOM, 32,
                        static_cast<std::uint32_t>(states.size()), states.data());
    xcb_flush(c);
    return true;
}

bool isHeldByWindowManager(std::uint32_t window) {
    xcb_connection_t* c = qtX11Connection();
    const std::uint32_t wmState = qtX11Atom("WM_STATE");
    if (!c || window == 0 || wmState == 0) {
        return false;
    }
    // Both requests go out before either reply is awaited, so the check costs one round trip.
    const auto stateCookie = xcb_get_property(c, 0, window, wmState, XCB_GET_PROPERTY_TYPE_ANY, 0, 1);
    const auto treeCookie = xcb_query_tree(c, window);
    const XcbReply<xcb_get_property_reply_t> state(xcb_get_property_reply(c, stateCookie, nullptr));
    const XcbReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, treeCookie, nullptr));
    constexpr std::uint32_t withdrawn = 0;
    // A reparenting window manager puts WM_STATE on after it framed the window and takes it off after it gave
    // the window back to the root: in between, the frame tells.
    const bool framed = tree && tree->parent != tree->root;
    // A missing or unreadable WM_STATE counts as Withdrawn. For example, state 1 (Normal) or 3
    // (Iconic) means held, while 0 without a frame means let go.
    return framed || firstPropertyValue32(state.get()).value_or(withdrawn) != withdrawn;
}

bool hasCompositor() {
    xcb_connection_t* c = qtX11Connection();
    if (!c) {
        return false;
    }
    // For example, screen 0 gives the selection _NET_WM_CM_S0.
    const std::uint32_t selection = qtX11Atom("_NET_WM_CM_S" + std::to_string(qtX11Screen()));
    if (selection == 0) {
        return false;
    }
    const XcbReply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr));
    // A failed reply counts as no compositor.
    return owner && owner->owner != XCB_NONE;
}

std::optional<X11Focus> currentFocus() {
    xcb_connection_t* c = qtX11Connection();
    const std::uint32_t active = qtX11Atom("_NET_ACTIVE_WINDOW");
    if (!c || active == 0) {
        return std::nullopt;
    }
    // Both requests are sent first so the two answers cost one round trip.
    const auto propertyCookie = xcb_get_property(c, 0, qtX11Root(), active, XCB_ATOM_WINDOW, 0, 1);
    const auto focusCookie = xcb_get_input_focus(c);
    const XcbReply<xcb_get_property_reply_t> property(xcb_get_property_reply(c, propertyCookie, nullptr));
    const XcbReply<xcb_get_input_focus_reply_t> focus(xcb_get_input_focus_reply(c, focusCookie, nullptr));
    // The window manager's choice wins. An absent or empty property falls through to the server's
    // focus.
    if (const auto named = firstPropertyValue32(property.get())) {
        return X11Focus{*named, true};
    }
    if (!focus) {
        return std::nullopt;
    }
    // None and PointerRoot both become 0, meaning nobody.
    const bool someWindow = focus->focus != XCB_NONE && focus->focus != XCB_INPUT_FOCUS_POINTER_ROOT;
    return X11Focus{someWindow ? focus->focus : 0, false};
}

bool restoreFocus(const X11Focus& focus) {
    xcb_connection_t* c = qtX11Connection();
    if (!c) {
        return false;
    }
    // A window-manager focus with window 0 falls to the branch below and focuses the window under
    // the pointer.
    if (focus.byWindowManager && focus.window != 0) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = focus.window;
        message.type = qtX11Atom("_NET_ACTIVE_WINDOW");
        // EWMH orders this message as source first, then timestamp.
        message.data.data32[0] = fromPager;
        message.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(c, 0, qtX11Root(), XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char*>(&message));
    } else {
        // A window that has gone by now only makes the server answer with an error, which the toolkit logs.
        xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT,
                            focus.window != 0 ? focus.window : std::uint32_t{XCB_INPUT_FOCUS_POINTER_ROOT},
                            XCB_CURRENT_TIME);
    }
    // No reply is awaited, so flushing is what sends the request.
    xcb_flush(c);
    return true;
}

} // namespace tolvenmark
