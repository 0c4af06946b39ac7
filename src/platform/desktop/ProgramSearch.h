#pragma once

#include <string>
#include <string_view>

namespace tolvenmark {

struct DesktopEntry;

// Whether `program` can be run, found as GLib's g_find_program_in_path finds it (which is what launches a
// desktop entry): a name with a "/" is a path to an executable file; any other name is looked for in the folders
// of `searchPath`, a PATH value, where an empty element is the current folder. A folder is no program.
bool findsProgram(std::string_view program, std::string_view searchPath);

// This process's $PATH; without one, the folders GLib then searches.
std::string programSearchPath();

// Whether launching `entry` would start a program: its TryExec and the program of its Exec (the one after an
// "env" prefix) are found. An entry without Exec may be started over the bus, and counts.
bool startsProgram(const DesktopEntry& entry, std::string_view searchPath);

} // namespace tolvenmark
