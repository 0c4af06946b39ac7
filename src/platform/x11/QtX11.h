#pragma once

#include <cstdint>
#include <string>

struct xcb_connection_t;

namespace tolvenmark {

// The GUI toolkit's own X connection, for what must be said about its windows on the connection that made
// them (input shapes, desktops) and for events it already receives (property changes on the root window).
// Null unless the application runs on the xcb platform.
xcb_connection_t* qtX11Connection();
std::uint32_t qtX11Root();
int qtX11Screen();

// One atom on the toolkit's connection; 0 when it cannot be interned.
std::uint32_t qtX11Atom(const std::string& name);

} // namespace tolvenmark
