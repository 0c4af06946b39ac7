/*
 * Tracks the owner of the system tray selection on the toolkit's connection. The constructor makes
 * sure the root reports structure events, installs a native event filter and reads the owner. The
 * filter rereads on a MANAGER message for this selection or on the owner window's destruction.
 * readOwner subscribes to the new owner's destruction and emits ownerChanged only on a real
 * change.
 */
#include "platform/x11/X11TraySelection.h"

#include "platform/x11/QtX11.h"
#include "platform/x11/X11Connection.h"

#include <QCoreApplication>
#include <string>
#include <xcb/xcb.h>

namespace tolvenmark {

X11TraySelection::X11TraySelection(QObject* parent) : QObject(parent), m_available(qtX11Connection() != nullptr) {
    if (!m_available) {
        return;
    }
    // For example, screen 0 gives _NET_SYSTEM_TRAY_S0.
    m_selection = qtX11Atom("_NET_SYSTEM_TRAY_S" + std::to_string(qtX11Screen()));
    m_manager = qtX11Atom("MANAGER");
    xcb_connection_t* c = qtX11Connection();
    // MANAGER is sent to the root window for its structure events; the toolkit asks for them already, and
    // whatever it asks for stays.
    const XcbReply<xcb_get_window_attributes_reply_t> root(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, qtX11Root()), nullptr));
    // Event masks are per client and replaced whole, so the existing bits are kept and structure
    // events are added only when absent.
    if (root && !(root->your_event_mask & XCB_EVENT_MASK_STRUCTURE_NOTIFY)) {
        const std::uint32_t mask = root->your_event_mask | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(c, qtX11Root(), XCB_CW_EVENT_MASK, &mask);
    }
    QCoreApplication::instance()->installNativeEventFilter(this);
    readOwner();
}

X11TraySelection::~X11TraySelection() {
    // The application may already be gone when this object is destroyed last.
    if (m_available && QCoreApplication::instance()) {
        QCoreApplication::instance()->removeNativeEventFilter(this);
    }
}

void X11TraySelection::readOwner() {
    xcb_connection_t* c = qtX11Connection();
    if (!c || m_selection == 0) {
        return;
    }
    const XcbReply<xcb_get_selection_owner_reply_t> reply(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, m_selection), nullptr));
    // A failed reply counts as no owner.
    const std::uint32_t owner = reply ? reply->owner : 0;
    if (owner != 0) {
        // Its destruction ends the tray. The toolkit's own tray follows the same window with the same mask.
        const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        // Asks for structure events on the owner, so its DestroyNotify reaches the filter.
        xcb_change_window_attributes(c, owner, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(c);
    }
    // An unchanged owner, such as a repeated MANAGER message, emits nothing.
    if (owner != m_owner) {
        m_owner = owner;
        Q_EMIT ownerChanged();
    }
}

bool X11TraySelection::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t") {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The mask clears the bit that marks events sent by another client.
    switch (event->response_type & 0x7f) {
    case XCB_CLIENT_MESSAGE: {
        const auto* client = reinterpret_cast<const xcb_client_message_event_t*>(event);
        // In a MANAGER message the second value is the selection atom, so messages for other
        // selections are ignored.
        if (client->type == m_manager && client->format == 32 && client->data.data32[1] == m_selection) {
            readOwner();
        }
        break;
    }
    case XCB_DESTROY_NOTIFY: {
        const auto* destroyed = reinterpret_cast<const xcb_destroy_notify_event_t*>(event);
        // Only the current owner's destruction matters. Other windows' destruction events pass
        // through.
        if (m_owner != 0 && destroyed->window == m_owner) {
            readOwner();
        }
        break;
    }
    default:
        break;
    }
    return false; // the toolkit's own tray follows them too
}

} // namespace tolvenmark
