#pragma once

#include "platform/x11/X11Connection.h"

#include <expected>
#include <optional>
#include <sys/types.h>

struct xcb_res_query_client_ids_reply_t;

namespace tolvenmark {

// The X-Resource extension (1.2) names the process of the client that made a window, as the server knows
// it from the client's socket: the real process also where _NET_WM_PID is missing, or written from inside a
// sandbox's pid namespace. Only local clients have one.
namespace x11ClientPids {

// Whether the server answers client ids. Two round trips, once per connection; call with the connection
// locked (or not yet shared).
std::expected<bool, X11Error> probe(X11Connection& connection, X11Deadline deadline);

// Asks for the process of the client that made `window`; only after probe() said yes.
unsigned int request(X11Connection& connection, std::uint32_t window);

// The process in the answer; none for a remote client or a window that is gone.
std::optional<pid_t> pidIn(const xcb_res_query_client_ids_reply_t* reply);

} // namespace x11ClientPids

} // namespace tolvenmark
