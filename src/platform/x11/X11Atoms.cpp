/*
 * Interns the EWMH atom names in `names` on the caller's connection and keeps their numbers in
 * X11Atoms, indexed by X11Atom. intern() sends every request before reading any reply, so all
 * answers come back in one round trip.
 */
#include "platform/x11/X11Atoms.h"

#include "platform/x11/X11Connection.h"

#include <cstring>
#include <vector>
#include <xcb/xcb.h>

namespace tolvenmark {

namespace {

// The order must match the X11Atom enumerators, because nameOf() and intern() both use an
// enumerator's value as the index here.
constexpr std::array<const char*, static_cast<std::size_t>(X11Atom::count)> names{
    "_NET_CLIENT_LIST",
    "_NET_CLIENT_LIST_STACKING",
    "_NET_ACTIVE_WINDOW",
    "_NET_CURRENT_DESKTOP",
    "_NET_WM_PID",
    "_NET_WM_DESKTOP",
    "_NET_WM_WINDOW_TYPE",
    "_NET_WM_STATE",
    "_NET_WM_STATE_HIDDEN",
    "_NET_WM_STATE_FULLSCREEN",
    "_NET_WM_STATE_MAXIMIZED_VERT",
    "_NET_WM_STATE_MAXIMIZED_HORZ",
    "_NET_FRAME_EXTENTS",
    "_NET_WM_WINDOW_TYPE_NORMAL",
    "_NET_WM_WINDOW_TYPE_DIALOG",
    "_NET_WM_WINDOW_TYPE_UTILITY",
    "_NET_WM_WINDOW_TYPE_TOOLBAR",
    "_NET_WM_WINDOW_TYPE_MENU",
    "_NET_WM_WINDOW_TYPE_SPLASH",
    "_NET_WM_WINDOW_TYPE_DOCK",
    "_NET_WM_WINDOW_TYPE_DESKTOP",
    "_NET_WM_WINDOW_TYPE_NOTIFICATION",
};

} // namespace

const char* X11Atoms::nameOf(X11Atom atom) {
    return names[static_cast<std::size_t>(atom)];
}

std::expected<X11Atoms, X11Error> X11Atoms::intern(X11Connection& connection,
                                                   std::chrono::steady_clock::time_point deadline) {
    std::vector<unsigned int> sequences;
    sequences.reserve(names.size());
    // Every request is queued first; await() flushes them all before its first wait.
    for (const char* name : names) {
        sequences.push_back(
            xcb_intern_atom(connection.get(), 0, static_cast<std::uint16_t>(std::strlen(name)), name).sequence);
    }
    X11Atoms atoms;
    for (std::size_t i = 0; i < sequences.size(); ++i) {
        // Replies are read in sending order, and the i-th one fills the slot of the i-th name.
        auto reply = connection.await<xcb_intern_atom_reply_t>(sequences[i], deadline);
        if (!reply) {
            // On the first failure, the replies still owed are dropped so xcb does not keep them
            // for a reader that never comes.
            for (std::size_t rest = i + 1; rest < sequences.size(); ++rest) {
                connection.discard(sequences[rest]);
            }
            return std::unexpected(reply.error());
        }
        atoms.values[i] = (*reply)->atom;
    }
    return atoms;
}

} // namespace tolvenmark
