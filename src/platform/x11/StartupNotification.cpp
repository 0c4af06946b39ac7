/*
 * Speaks the freedesktop startup-notification protocol on the GUI toolkit's own X connection. Each
 * public entry first gets the protocol's atoms through toolkitWithAtoms and gives up when any is
 * missing. tag sets a window's _NET_STARTUP_ID, and sendStartupMessage sends a text message to the
 * root window in 20-byte client messages. endLaunchFeedback sends the remove message from a
 * throwaway input-only window, while activateForLaunch sends it from the window itself after
 * asking the window manager to activate that window at the launch's time. Each path that sends
 * flushes the connection before returning.
 */
#include "platform/x11/StartupNotification.h"

#include "platform/x11/QtX11.h"
#include "platform/x11/X11Connection.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <utility>
#include <xcb/xcb.h>

namespace tolvenmark {

namespace {

// Only the text after the last occurrence of this mark is read as the time.
constexpr std::string_view timeMark = "_TIME";
// A startup-notification message travels in client messages of 20 bytes each, the first of its own type.
constexpr std::size_t chunk = 20;

enum Atom { startupIdAtom, utf8String, activeWindow, infoBegin, info, atomCount };

std::array<xcb_atom_t, atomCount> internAtoms(xcb_connection_t* c) {
    constexpr std::array<std::string_view, atomCount> names{"_NET_STARTUP_ID", "UTF8_STRING", "_NET_ACTIVE_WINDOW",
                                                            "_NET_STARTUP_INFO_BEGIN", "_NET_STARTUP_INFO"};
    std::array<xcb_intern_atom_cookie_t, atomCount> cookies{};
    for (std::size_t i = 0; i < atomCount; ++i) { // all asked at once: one round trip
        cookies.at(i) = xcb_intern_atom(c, 0, static_cast<std::uint16_t>(names.at(i).size()), names.at(i).data());
    }
    std::array<xcb_atom_t, atomCount> atoms{};
    for (std::size_t i = 0; i < atomCount; ++i) {
        const XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(c, cookies.at(i), nullptr));
        // An atom that cannot be interned becomes XCB_ATOM_NONE, which toolkitWithAtoms takes as
        // the protocol being out of reach.
        atoms.at(i) = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    }
    return atoms;
}

void sendStartupMessage(xcb_connection_t* c, const std::array<xcb_atom_t, atomCount>& atoms, xcb_window_t from,
                        const std::string& message) {
    // The NUL is sent as the message's end: a 30-byte message is 31 bytes, sent as a first chunk
    // of 20 and a second of 11, the remaining bytes left zero by the value-initialised event.
    const std::size_t length = message.size() + 1; // with its terminating NUL
    for (std::size_t at = 0; at < length; at += chunk) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 8;
        event.window = from;
        event.type = at == 0 ? atoms[infoBegin] : atoms[info];
        std::memcpy(event.data.data8, message.c_str() + at, std::min(chunk, length - at));
        // Sent to the root window with the property-change mask, so it reaches the clients that
        // select property changes there.
        xcb_send_event(c, 0, qtX11Root(), XCB_EVENT_MASK_PROPERTY_CHANGE, reinterpret_cast<const char*>(&event));
    }
}

// The toolkit's connection with the protocol's atoms; none off the xcb platform or without them.
std::optional<std::pair<xcb_connection_t*, std::array<xcb_atom_t, atomCount>>> toolkitWithAtoms() {
    xcb_connection_t* c = qtX11Connection();
    if (!c) {
        return std::nullopt;
    }
    const auto atoms = internAtoms(c);
    // One missing atom is enough to give up, as no message could be named or window tagged without
    // every one.
    if (std::ranges::find(atoms, xcb_atom_t{XCB_ATOM_NONE}) != atoms.end()) {
        return std::nullopt;
    }
    return std::pair(c, atoms);
}

void tag(xcb_connection_t* c, const std::array<xcb_atom_t, atomCount>& atoms, xcb_window_t window,
         std::string_view startupId) {
    // Replaces the property with the id as 8-bit UTF8_STRING data, without a terminating NUL.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, atoms[startupIdAtom], atoms[utf8String], 8,
                        static_cast<std::uint32_t>(startupId.size()), startupId.data());
}

} // namespace

std::optional<std::uint32_t> startupTime(std::string_view startupId) {
    // For example "abc_TIME12345" gives 12345, while "abc_TIME" and "abc_TIME12x" give none: the
    // digits must fill the rest of the id and fit in 32 bits.
    const auto mark = startupId.rfind(timeMark);
    if (mark == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view digits = startupId.substr(mark + timeMark.size());
    std::uint32_t time = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), time);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return time;
}

std::string startupRemoveMessage(std::string_view startupId) {
    std::string message = "remove: ID=";
    // An id with no space, quote or backslash goes in bare; otherwise it is quoted with each quote
    // and backslash escaped, so a b"c becomes "a b\"c".
    if (startupId.find_first_of(" \"\\") == std::string_view::npos) {
        return message.append(startupId);
    }
    message += '"';
    for (const char c : startupId) {
        if (c == '"' || c == '\\') {
            message += '\\';
        }
        message += c;
    }
    return message += '"';
}

bool tagForLaunch(std::uint32_t window, std::string_view startupId) {
    // A zero window or an empty id fails before the toolkit is touched, as does a missing
    // connection or atom.
    const auto toolkit = window != 0 && !startupId.empty() ? toolkitWithAtoms() : std::nullopt;
    if (!toolkit) {
        return false;
    }
    const auto& [c, atoms] = *toolkit;
    tag(c, atoms, window, startupId);
    xcb_flush(c);
    return true;
}

bool endLaunchFeedback(std::string_view startupId) {
    const auto toolkit = !startupId.empty() ? toolkitWithAtoms() : std::nullopt;
    if (!toolkit) {
        return false;
    }
    const auto& [c, atoms] = *toolkit;
    // The protocol names each message by a window of the sender's own; it need not map, nor outlive the message.
    const xcb_window_t sender = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, sender, qtX11Root(), -100, -100, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    sendStartupMessage(c, atoms, sender, startupRemoveMessage(startupId));
    xcb_destroy_window(c, sender);
    xcb_flush(c);
    return true;
}

bool activateForLaunch(std::uint32_t window, std::string_view startupId) {
    const auto toolkit = window != 0 && !startupId.empty() ? toolkitWithAtoms() : std::nullopt;
    if (!toolkit) {
        return false;
    }
    const auto& [c, atoms] = *toolkit;
    tag(c, atoms, window, startupId);
    const std::optional<std::uint32_t> time = startupTime(startupId);
    if (time) {
        // Source indication 1: an application asks, on the user's behalf, at the time of the user's action.
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = atoms[activeWindow];
        message.data.data32[0] = 1;
        message.data.data32[1] = *time;
        // Sent to the root window with the substructure masks, as requests to the window manager
        // are, so the window manager gets it rather than the window.
        xcb_send_event(c, 0, qtX11Root(), XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char*>(&message));
    }
    // The remove message goes out whether or not the id has a time; only the activation request
    // depends on it.
    sendStartupMessage(c, atoms, window, startupRemoveMessage(startupId));
    xcb_flush(c);
    // True only when activation was asked for.
    return time.has_value();
}

} // namespace tolvenmark
