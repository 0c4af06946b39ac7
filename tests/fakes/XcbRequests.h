#pragma once

#include <cstdint>
#include <string_view>
#include <sys/types.h>

struct xcb_connection_t;

namespace tolvenmark::testing {

// The atom of `name` on the test's connection; 0 when the server did not answer.
std::uint32_t internAtom(xcb_connection_t* connection, std::string_view name);

// Returns once the server has handled every request sent on `connection` before.
void roundTrip(xcb_connection_t* connection);

// How many connections the process `pid` holds to the server now, as the server knows them from their sockets
// (X-Resource); -1 when it does not say.
int connectionsOf(xcb_connection_t* connection, pid_t pid);

} // namespace tolvenmark::testing
