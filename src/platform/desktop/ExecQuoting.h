#pragma once

#include <string>
#include <string_view>

namespace tolvenmark {

// One argument of an Exec key as the desktop-entry format wants it: in double quotes when it holds a reserved
// character, with ", `, $ and \ escaped inside them, and every % written %%. Without this a path holding " or $
// would make the desktop run something else.
std::string quotedExecArgument(std::string_view argument);

// A value of type string as written to a desktop entry: backslash, line break, tab and carriage return as
// their escapes, and a leading space as \s so that readers do not trim it away.
std::string escapedDesktopString(std::string_view value);

// The whole Exec value that starts one program with no arguments: quoted, then string-escaped.
std::string execValue(std::string_view program);

} // namespace tolvenmark
