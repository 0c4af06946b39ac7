/*
 * Asks the X-Resource extension for the process behind a window's client. probe() checks once per
 * connection that the extension is present and at least version 1.2. request() then sends one
 * query per window, and pidIn() picks the process id out of its reply.
 */
#include "platform/x11/X11ClientPids.h"

#include <limits>
#include <xcb/res.h>
#include <xcb/xcb.h>

namespace tolvenmark::x11ClientPids {

std::expected<bool, X11Error> probe(X11Connection& connection, X11Deadline deadline) {
    xcb_connection_t* c = connection.get();
    const auto present = connection.hasExtension(xcb_res_id, deadline);
    // An error or a plain "absent" is passed through unchanged.
    if (!present || !*present) {
        return present;
    }
    auto version = connection.await<xcb_res_query_version_reply_t>(
        xcb_res_query_version(c, XCB_RES_MAJOR_VERSION, XCB_RES_MINOR_VERSION).sequence, deadline);
    if (!version) {
        // A refused version query counts as no support, not as a failure. Timeouts and broken
        // connections still reach the caller.
        return version.error().kind == X11Error::Kind::requestFailed ? std::expected<bool, X11Error>(false)
                                                                     : std::unexpected(version.error());
    }
    // Client ids came with 1.2.
    return (*version)->server_major > 1 || ((*version)->server_major == 1 && (*version)->server_minor >= 2);
}

unsigned int request(X11Connection& connection, std::uint32_t window) {
    // Only the local-client-pid id of this one window is asked for.
    const xcb_res_client_id_spec_t spec{window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
    return xcb_res_query_client_ids(connection.get(), 1, &spec).sequence;
}

std::optional<pid_t> pidIn(const xcb_res_query_client_ids_reply_t* reply) {
    if (!reply) {
        return std::nullopt;
    }
    for (auto ids = xcb_res_query_client_ids_ids_iterator(reply); ids.rem > 0; xcb_res_client_id_value_next(&ids)) {
        // Skips ids that carry no pid or have an empty value.
        if ((ids.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) == 0 ||
            xcb_res_client_id_value_value_length(ids.data) < 1) {
            continue;
        }
        const std::uint32_t pid = *xcb_res_client_id_value_value(ids.data);
        // Rejects 0 and values pid_t cannot hold; with a 32-bit pid_t, 0x80000000 would otherwise
        // turn negative.
        if (pid > 0 && pid <= static_cast<std::uint32_t>(std::numeric_limits<pid_t>::max())) {
            return static_cast<pid_t>(pid);
        }
    }
    return std::nullopt;
}

} // namespace tolvenmark::x11ClientPids
