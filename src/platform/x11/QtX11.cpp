/*
 * Reaches the GUI toolkit's own xcb connection through its X11 native interface, and from it the
 * default screen's root window and atoms interned on it. Off the xcb platform the connection is
 * null and the root and atoms are 0.
 */
#include "platform/x11/QtX11.h"

#include "platform/x11/X11Connection.h"

#include <QGuiApplication>
#include <xcb/xcb.h>

namespace tolvenmark {

namespace {

QNativeInterface::QX11Application* x11Application() {
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb")) {
        return nullptr;
    }
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
}

} // namespace

xcb_connection_t* qtX11Connection() {
    auto* x11 = x11Application();
    return x11 ? x11->connection() : nullptr;
}

int qtX11Screen() {
    // The toolkit's default screen is the one named by DISPLAY, which X11 screens are numbered from.
    const QByteArray display = qgetenv("DISPLAY");
    const auto dot = display.lastIndexOf('.');
    const auto colon = display.lastIndexOf(':');
    bool ok = false;
    // The screen is the number after the last dot when that dot follows the last colon: ":1.2"
    // gives 2, ":1" and "host.name:0" give 0, and a part that is not a number gives 0.
    const int screen = dot > colon ? display.mid(dot + 1).toInt(&ok) : 0;
    return ok ? screen : 0;
}

std::uint32_t qtX11Root() {
    xcb_connection_t* c = qtX11Connection();
    if (!c) {
        return 0;
    }
    auto roots = xcb_setup_roots_iterator(xcb_get_setup(c));
    // Steps towards that screen but stops at the last one listed, so a screen number beyond the
    // list yields the last screen's root.
    for (int i = 0; i < qtX11Screen() && roots.rem > 1; ++i) {
        xcb_screen_next(&roots);
    }
    return roots.rem > 0 ? roots.data->root : 0;
}

std::uint32_t qtX11Atom(const std::string& name) {
    xcb_connection_t* c = qtX11Connection();
    if (!c) {
        return 0;
    }
    // Waits for the server's reply on the toolkit's own connection.
    const XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(name.size()), name.c_str()), nullptr));
    return reply ? reply->atom : 0;
}

} // namespace tolvenmark
