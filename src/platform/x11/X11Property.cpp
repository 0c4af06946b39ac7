/*
 * Decodes get-property replies into plain values: 32-bit lists, their first entry, the class part
 * of WM_CLASS, and a process id. The other three functions build on propertyValues32. A null reply
 * or a wrong format yields empty results rather than failing.
 */
#include "platform/x11/X11Property.h"

#include <limits>
#include <string_view>

namespace tolvenmark {

std::vector<std::uint32_t> propertyValues32(const xcb_get_property_reply_t* reply) {
    if (!reply || reply->format != 32) {
        return {};
    }
    const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
    // The value length is in bytes, so 32-bit entries are a quarter of it. For example, 12 bytes
    // gives 3 values.
    const auto count = static_cast<std::size_t>(xcb_get_property_value_length(reply)) / 4;
    return std::vector<std::uint32_t>(values, values + count);
}

std::optional<std::uint32_t> firstPropertyValue32(const xcb_get_property_reply_t* reply) {
    const auto values = propertyValues32(reply);
    return values.empty() ? std::nullopt : std::optional(values.front());
}

std::optional<std::string> windowClassPart(const xcb_get_property_reply_t* reply) {
    if (!reply || reply->format != 8) {
        return std::nullopt;
    }
    // The instance and the class, each ending in a zero byte.
    const std::string_view text(static_cast<const char*>(xcb_get_property_value(reply)),
                                static_cast<std::size_t>(xcb_get_property_value_length(reply)));
    const auto end = text.find('\0');
    std::string_view found = text.substr(0, end);
    // For example, "xterm\0XTerm\0" gives "XTerm". "xterm\0" and "xterm" both give "xterm", since
    // nothing follows the first zero byte.
    if (end != std::string_view::npos && end + 1 < text.size()) {
        found = text.substr(end + 1);
        found = found.substr(0, found.find('\0'));
    }
    return found.empty() ? std::nullopt : std::optional(std::string(found));
}

std::optional<pid_t> processIdOf(const xcb_get_property_reply_t* reply) {
    const auto value = firstPropertyValue32(reply);
    // Zero, and values beyond what pid_t holds, are rejected rather than wrapped.
    if (!value || *value == 0 || *value > static_cast<std::uint32_t>(std::numeric_limits<pid_t>::max())) {
        return std::nullopt;
    }
    return static_cast<pid_t>(*value);
}

} // namespace tolvenmark
