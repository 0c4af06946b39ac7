/*
 * Tracks whether the screen's compositing-manager selection has an owner. The constructor first
 * reads the owner, then subscribes to XFixes selection events on the root window and installs
 * itself as a native event filter. It then reads the owner again, so a change between the two
 * looks is not lost. Afterwards nativeEventFilter() passes each matching event to setRunning(),
 * which emits runningChanged only on a real change.
 */
#include "platform/x11/X11CompositorWatch.h"

#include "platform/x11/QtX11.h"
#include "platform/x11/X11Connection.h"

#include <QCoreApplication>
#include <string>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

namespace tolvenmark {

X11CompositorWatch::X11CompositorWatch(QObject* parent) : QObject(parent) {
    xcb_connection_t* c = qtX11Connection();
    // Without the toolkit's xcb connection, m_running stays false and no filter is installed.
    if (!c) {
        return;
    }
    // For screen 0 the name is "_NET_WM_CM_S0".
    m_selection = qtX11Atom("_NET_WM_CM_S" + std::to_string(qtX11Screen()));
    // With no atom there is nothing to watch, so the state stays "not running".
    if (m_selection == 0) {
        return;
    }
    const XcbReply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, m_selection), nullptr));
    m_running = owner && owner->owner != XCB_NONE;

    const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(c, &xcb_xfixes_id);
    if (!xfixes || !xfixes->present) {
        return;
    }
    // The toolkit asked for the version already; asking again is what the protocol wants of every client
    // before its first XFixes request, and costs one round trip.
    const XcbReply<xcb_xfixes_query_version_reply_t> version(xcb_xfixes_query_version_reply(
        c, xcb_xfixes_query_version(c, XCB_XFIXES_MAJOR_VERSION, XCB_XFIXES_MINOR_VERSION), nullptr));
    if (!version || version->major_version < 1) {
        return;
    }
    // Extension event codes are offsets from the first_event the server gave XFixes on this
    // connection.
    m_selectionNotify = static_cast<std::uint8_t>(xfixes->first_event + XCB_XFIXES_SELECTION_NOTIFY);
    xcb_xfixes_select_selection_input(c, qtX11Root(), m_selection,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    // Sends the subscription so that events start before the second look.
    xcb_flush(c);
    QCoreApplication::instance()->installNativeEventFilter(this);
    m_filters = true;
    // A compositor that came between the first look and the selection is seen now.
    const XcbReply<xcb_get_selection_owner_reply_t> again(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, m_selection), nullptr));
    // Set directly without a signal; inside the constructor no one is connected yet.
    m_running = again && again->owner != XCB_NONE;
}

X11CompositorWatch::~X11CompositorWatch() {
    // The filter is removed only if it was installed, and only while the application object still
    // exists.
    if (m_filters && QCoreApplication::instance()) {
        QCoreApplication::instance()->removeNativeEventFilter(this);
    }
}

void X11CompositorWatch::setRunning(bool running) {
    if (running != m_running) {
        m_running = running;
        Q_EMIT runningChanged(running);
    }
}

bool X11CompositorWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t") {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The mask clears the bit xcb sets on events delivered through SendEvent.
    if ((event->response_type & 0x7f) == m_selectionNotify) {
        const auto* notify = reinterpret_cast<const xcb_xfixes_selection_notify_event_t*>(event);
        if (notify->selection == m_selection) {
            // Any other subtype, such as the owner window being destroyed or its client closing,
            // means the selection was lost.
            setRunning(notify->subtype == XCB_XFIXES_SELECTION_EVENT_SET_SELECTION_OWNER && notify->owner != XCB_NONE);
        }
    }
    return false; // the toolkit follows the compositor too
}

} // namespace tolvenmark
