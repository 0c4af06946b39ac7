/*
 * Reads the work-area facts from root-window properties on the toolkit's own xcb connection: the
 * current desktop, _NET_WORKAREA, the current desktop's per-monitor GTK work areas, and the struts
 * of dock windows. It sends requests ahead of reading their replies, to cut round trips. As a
 * native event filter, it emits changed whenever a PropertyNotify on the root names a watched
 * atom. The watched set starts with three atoms and gains the GTK work-area atom of each desktop
 * that read has seen.
 */
#include "platform/x11/X11WorkArea.h"

#include "platform/x11/QtX11.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Property.h"

#include <QCoreApplication>
#include <algorithm>
#include <string>
#include <vector>
#include <xcb/xcb.h>

namespace tolvenmark {

namespace {

using PropertyReply = XcbReply<xcb_get_property_reply_t>;

xcb_get_property_cookie_t askProperty(xcb_connection_t* c, std::uint32_t window, std::uint32_t property,
                                      std::uint32_t length = 1024) {
    // The length is in 32-bit units, starting at offset 0.
    return xcb_get_property(c, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, length);
}

PropertyReply take(xcb_connection_t* c, xcb_get_property_cookie_t cookie) {
    // Blocks until the reply for this cookie arrives; the reply is wrapped so that it is released
    // with the wrapper.
    return PropertyReply(xcb_get_property_reply(c, cookie, nullptr));
}

} // namespace

// The object is available only when the toolkit runs on xcb; otherwise nothing is watched and no
// filter is installed.
X11WorkArea::X11WorkArea(QObject* parent) : QObject(parent), m_available(qtX11Connection() != nullptr) {
    if (!m_available) {
        return;
    }
    for (const char* name : {"_NET_WORKAREA", "_NET_CLIENT_LIST", "_NET_CURRENT_DESKTOP"}) {
        m_watched.insert(atom(name));
    }
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11WorkArea::~X11WorkArea() {
    // The application may already be destroyed when this object is, and then there is no filter to
    // remove.
    if (m_available && QCoreApplication::instance()) {
        QCoreApplication::instance()->removeNativeEventFilter(this);
    }
}

std::uint32_t X11WorkArea::atom(const char* name) {
    return qtX11Atom(name);
}

std::optional<WorkAreaFacts> X11WorkArea::read() {
    xcb_connection_t* c = qtX11Connection();
    if (!c) {
        return std::nullopt;
    }
    const std::uint32_t root = qtX11Root();
    WorkAreaFacts facts;
    // All three root requests go out before the first reply is taken.
    const auto desktopCookie = askProperty(c, root, atom("_NET_CURRENT_DESKTOP"), 1);
    const auto clientsCookie = askProperty(c, root, atom("_NET_CLIENT_LIST"), 65536);
    const auto workAreaCookie = askProperty(c, root, atom("_NET_WORKAREA"));
    // When the property is absent, desktop 0 is assumed.
    facts.currentDesktop = firstPropertyValue32(take(c, desktopCookie).get()).value_or(0);
    const auto clients = propertyValues32(take(c, clientsCookie).get());
    facts.netWorkArea = propertyValues32(take(c, workAreaCookie).get());

    // The per-monitor work areas of the current desktop; their change is followed from now on.
    const std::uint32_t gtkAtom = atom(("_GTK_WORKAREAS_D" + std::to_string(facts.currentDesktop)).c_str());
    // For example, desktop 2 gives "_GTK_WORKAREAS_D2". The set keeps each atom once, however
    // often read runs.
    m_watched.insert(gtkAtom);
    // Only 32-bit data is used; an absent or differently formatted property leaves gtkWorkAreas
    // empty.
    if (auto gtk = take(c, askProperty(c, root, gtkAtom)); gtk && gtk->format == 32) {
        facts.gtkWorkAreas = propertyValues32(gtk.get());
    }

    // Every request for the clients goes out before any reply is read: one round trip in all.
    const std::uint32_t typeAtom = atom("_NET_WM_WINDOW_TYPE");
    const std::uint32_t dockAtom = atom("_NET_WM_WINDOW_TYPE_DOCK");
    const std::uint32_t partialAtom = atom("_NET_WM_STRUT_PARTIAL");
    const std::uint32_t strutAtom = atom("_NET_WM_STRUT");
    struct Asked {
        xcb_get_property_cookie_t type, partial, strut;
    };
    std::vector<Asked> asked;
    asked.reserve(clients.size());
    for (const std::uint32_t client : clients) {
        // Asks for up to 32 type atoms, the 12 values of a partial strut and the 4 values of a
        // plain strut.
        asked.push_back({askProperty(c, client, typeAtom, 32), askProperty(c, client, partialAtom, 12),
                         askProperty(c, client, strutAtom, 4)});
    }
    for (const Asked& each : asked) {
        const auto types = propertyValues32(take(c, each.type).get());
        auto partial = propertyValues32(take(c, each.partial).get());
        auto strut = propertyValues32(take(c, each.strut).get());
        // All three replies are taken before the dock check, so that no reply is left unread for a
        // window that is not a dock.
        if (std::find(types.begin(), types.end(), dockAtom) == types.end()) {
            continue;
        }
        // The partial strut is preferred when it is complete; otherwise a complete plain strut is
        // used, and a dock with neither adds nothing.
        if (partial.size() >= 12) {
            facts.dockStruts.push_back(std::move(partial));
        } else if (strut.size() >= 4) {
            facts.dockStruts.push_back(std::move(strut));
        }
    }
    return facts;
}

bool X11WorkArea::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t") {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The high bit of response_type marks an event sent by another client, so masking it lets
    // synthetic PropertyNotify events through too.
    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) {
        return false;
    }
    const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
    if (notify->window == qtX11Root() && m_watched.contains(notify->atom)) {
        Q_EMIT changed();
    }
    return false; // the toolkit follows the work area too
}

} // namespace tolvenmark
