#pragma once

#include "platform/x11/X11Error.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <expected>

namespace tolvenmark {

class X11Connection;

// The EWMH atoms the readers use (freedesktop.org Extended Window Manager Hints).
enum class X11Atom : std::size_t {
    clientList,
    clientListStacking,
    activeWindow,
    currentDesktop,
    wmPid,
    wmDesktop,
    wmWindowType,
    wmState,
    wmStateHidden,
    wmStateFullscreen,
    wmStateMaximizedVert,
    wmStateMaximizedHorz,
    frameExtents,
    typeNormal,
    typeDialog,
    typeUtility,
    typeToolbar,
    typeMenu,
    typeSplash,
    typeDock,
    typeDesktop,
    typeNotification,
    count
};

struct X11Atoms {
    std::array<std::uint32_t, static_cast<std::size_t>(X11Atom::count)> values{};

    std::uint32_t operator[](X11Atom atom) const { return values[static_cast<std::size_t>(atom)]; }

    // The atom's name, as the server knows it ("_NET_WM_PID").
    static const char* nameOf(X11Atom atom);

    // Interns every atom in one round trip. Call with the connection locked.
    static std::expected<X11Atoms, X11Error> intern(X11Connection& connection,
                                                    std::chrono::steady_clock::time_point deadline);
};

} // namespace tolvenmark
