/*
 * Collects startup-notification messages broadcast to a display's root window. The constructor
 * connects, interns the begin and continuation atoms, and selects property-change events on the
 * root so the server delivers those broadcasts. messages() drains pending events and joins 20-byte
 * chunks per window until a chunk ends short.
 */
#include "fakes/StartupInfoListener.h"

#include "fakes/XcbRequests.h"

#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace tolvenmark::testing {

StartupInfoListener::StartupInfoListener(const std::string& display) : m_c(xcb_connect(display.c_str(), nullptr)) {
    if (xcb_connection_has_error(m_c) != 0) {
        return;
    }
    m_begin = internAtom(m_c, "_NET_STARTUP_INFO_BEGIN");
    m_more = internAtom(m_c, "_NET_STARTUP_INFO");
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root;
    // The messages are sent to the root window for the clients that watch its property changes.
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(m_c, root, XCB_CW_EVENT_MASK, &mask);
    // The round trip ensures the event mask is in place before the constructor returns, so later
    // broadcasts are heard.
    roundTrip(m_c);
}

StartupInfoListener::~StartupInfoListener() {
    xcb_disconnect(m_c);
}

bool StartupInfoListener::isConnected() const {
    return xcb_connection_has_error(m_c) == 0 && m_begin != 0 && m_more != 0;
}

const std::vector<std::string>& StartupInfoListener::messages() {
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_c)) {
        // The top bit marks events delivered through SendEvent, as these broadcasts are, so it is
        // masked off.
        if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
            const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
            if (message->format == 8 && (message->type == m_begin || message->type == m_more)) {
                // A begin chunk restarts its window's text, dropping leftovers from an unfinished
                // message.
                std::string& text = m_partial[message->window];
                if (message->type == m_begin) {
                    text.clear();
                }
                const char* data = reinterpret_cast<const char*>(message->data.data8);
                const std::size_t length = strnlen(data, sizeof(message->data.data8));
                text.append(data, length);
                // A 45-byte text plus its NUL arrives as chunks of 20, 20 and 6; the third has
                // strnlen 5 < 20, so the 45 bytes are stored and the window's entry is dropped.
                if (length < sizeof(message->data.data8)) { // its terminating NUL
                    m_messages.push_back(text);
                    m_partial.erase(message->window);
                }
            }
        }
        // Every event is freed, matched or not, since xcb allocates each with malloc.
        std::free(event);
    }
    return m_messages;
}

} // namespace tolvenmark::testing
