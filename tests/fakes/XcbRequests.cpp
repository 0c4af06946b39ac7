/*
 * Small blocking xcb helpers: each sends one request, waits for its reply and frees it with free,
 * as xcb allocates replies with malloc.
 */
#include "fakes/XcbRequests.h"

#include <cstdlib>
#include <xcb/res.h>
#include <xcb/xcb.h>

namespace tolvenmark::testing {

std::uint32_t internAtom(xcb_connection_t* connection, std::string_view name) {
    // With only_if_exists 0, the server creates the atom if it is new; a failed request yields 0.
    auto* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.data()), nullptr);
    const std::uint32_t value = reply ? reply->atom : 0;
    std::free(reply);
    return value;
}

void roundTrip(xcb_connection_t* connection) {
    // The server answers requests in order, so any reply acts as a barrier; input focus is cheap
    // and changes nothing.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

int connectionsOf(xcb_connection_t* connection, pid_t pid) {
    const xcb_res_client_id_spec_t every{0, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
    // One spec with client 0 and the local-PID mask asks for the PID of every client; each
    // returned value whose first word equals pid counts once.
    auto* reply = xcb_res_query_client_ids_reply(connection, xcb_res_query_client_ids(connection, 1, &every), nullptr);
    if (!reply) {
        return -1;
    }
    int count = 0;
    for (auto ids = xcb_res_query_client_ids_ids_iterator(reply); ids.rem > 0; xcb_res_client_id_value_next(&ids)) {
        const auto length = xcb_res_client_id_value_value_length(ids.data);
        count += length >= 1 && static_cast<pid_t>(*xcb_res_client_id_value_value(ids.data)) == pid;
    }
    std::free(reply);
    return count;
}

} // namespace tolvenmark::testing
