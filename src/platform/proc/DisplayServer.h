#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace tolvenmark {

class ProcDirectory;

// The number of an X display served on this machine: ":0", ":0.1", "unix:0"; none for another machine's
// ("host:0") and for anything else.
std::optional<int> localX11DisplayNumber(std::string_view display);

// /proc/net/unix: the inodes of the sockets listening on display `number`'s socket, in the file system
// (/tmp/.X11-unix/X<n>) or the abstract namespace (@/tmp/.X11-unix/X<n>).
std::vector<std::uint64_t> x11ListeningSockets(std::string_view netUnix, int number);

// Whether a command line (its arguments, NUL-separated as in /proc/<pid>/cmdline) is an X server's (a
// program named X…) for display `number`.
bool isX11ServerCommandFor(std::string_view cmdline, int number);

// The process that serves this machine's X display `display`: the one holding its listening socket (only
// this user's processes let their sockets be seen), else an X server whose command line names it. None when
// neither is found.
std::optional<pid_t> x11DisplayServer(const ProcDirectory& proc, std::string_view display);

} // namespace tolvenmark
