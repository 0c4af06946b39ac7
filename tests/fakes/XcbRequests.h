#pragma once

#include <cstdint>
#include <string_view>

struct xcb_connection_t;

namespace tolvenmark::testing {

// The atom of `name` on the test's connection; 0 when the server did not answer.
std::uint32_t internAtom(xcb_connection_t* connection, std::string_view name);

// Returns once the server has handled every request sent on `connection` before.
void roundTrip(xcb_connection_t* connection);

} // namespace tolvenmark::testing
