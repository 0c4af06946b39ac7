#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>
#include <xcb/xproto.h>

namespace tolvenmark {

// Values of property replies. A property that is absent, of another format or empty gives nothing.
std::vector<std::uint32_t> propertyValues32(const xcb_get_property_reply_t* reply);
std::optional<std::uint32_t> firstPropertyValue32(const xcb_get_property_reply_t* reply);
// WM_CLASS: the class part (after the instance); the instance alone when there is no class.
std::optional<std::string> windowClassPart(const xcb_get_property_reply_t* reply);
// _NET_WM_PID: a positive process id.
std::optional<pid_t> processIdOf(const xcb_get_property_reply_t* reply);

} // namespace tolvenmark
