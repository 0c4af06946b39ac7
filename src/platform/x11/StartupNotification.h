#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tolvenmark {

// A launch as a launcher announces it by the freedesktop startup-notification protocol: its id, which the
// launched program finds in DESKTOP_STARTUP_ID, is "<unique part>_TIME<X server time of the user's action>".

// The X server time of the user's action that began the launch; none when the id carries none.
std::optional<std::uint32_t> startupTime(std::string_view startupId);

// The message that ends the launch's feedback (a busy pointer, a spinning launcher): "remove: ID=<id>", the id
// quoted when it holds a space, a quote or a backslash.
std::string startupRemoveMessage(std::string_view startupId);

// Ties the toolkit's top-level window `window` to the launch `startupId` (_NET_STARTUP_ID): set before the
// window maps, the window manager places and focuses it as that launch's. False off the xcb platform.
bool tagForLaunch(std::uint32_t window, std::string_view startupId);

// Ends the feedback of the launch `startupId` where nothing of the launch maps a window that would (an icon
// in a tray, or nothing at all). False off the xcb platform.
bool endLaunchFeedback(std::string_view startupId);

// Brings the toolkit's top-level window `window` forward for the launch `startupId`, on the toolkit's own
// connection: tags the window with the id (_NET_STARTUP_ID), asks the window manager to activate it at the time
// of the user's action (_NET_ACTIVE_WINDOW, which also brings it back from minimised, and which a window
// manager that prevents focus stealing lets through for a time that recent), and ends the launch's feedback.
// False, and no activation asked for, off the xcb platform or when the id carries no time.
bool activateForLaunch(std::uint32_t window, std::string_view startupId);

} // namespace tolvenmark
