/*
 * Finds the process serving a local X display. x11DisplayServer reads the display number, reads
 * /proc/net/unix once for the inodes of that display's listening sockets, and looks for a process
 * holding one of them. Failing that, it scans command lines for an X server given ":<n>". Both
 * passes share one ProcDirectory and one ReadBuffer, go in pid listing order and return the first
 * match.
 */
#include "platform/proc/DisplayServer.h"

#include "platform/proc/ProcDirectory.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace tolvenmark {

namespace {

// __SO_ACCEPTCON in the Flags column: a listening socket.
constexpr std::uint32_t listening = 0x00010000;

// Splits on runs of spaces, so leading, trailing or repeated spaces make no empty fields.
std::vector<std::string_view> fieldsOf(std::string_view line) {
    std::vector<std::string_view> fields;
    while (!line.empty()) {
        const auto start = line.find_first_not_of(' ');
        if (start == std::string_view::npos) {
            break;
        }
        line.remove_prefix(start);
        const auto end = line.find(' ');
        fields.push_back(line.substr(0, end));
        line.remove_prefix(end == std::string_view::npos ? line.size() : end);
    }
    return fields;
}

// The whole text must be a number in base. Trailing characters, empty text or a value outside T's
// range give none.
template <class T> std::optional<T> numberIn(std::string_view text, int base = 10) {
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

std::string_view fileName(std::string_view path) {
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

} // namespace

std::optional<int> localX11DisplayNumber(std::string_view display) {
    // "unix:0" loses "unix" to become ":0" and goes on like ":0".
    if (display.starts_with("unix:")) {
        display.remove_prefix(4);
    }
    if (!display.starts_with(':')) {
        return std::nullopt;
    }
    display.remove_prefix(1);
    display = display.substr(0, display.find('.')); // the screen
    const auto number = numberIn<int>(display);
    // ":-1" parses as -1 and is refused here.
    return number && *number >= 0 ? number : std::nullopt;
}

std::vector<std::uint64_t> x11ListeningSockets(std::string_view netUnix, int number) {
    const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
    std::vector<std::uint64_t> inodes;
    // "Num RefCount Protocol Flags Type St Inode Path", one socket a line after the heading.
    while (!netUnix.empty()) {
        const auto end = netUnix.find('\n');
        const auto fields = fieldsOf(netUnix.substr(0, end));
        netUnix.remove_prefix(end == std::string_view::npos ? netUnix.size() : end + 1);
        // The heading also has eight fields, but its last one, "Path", never equals the socket
        // path, so it is skipped like short lines.
        if (fields.size() < 8 || (fields[7] != path && fields[7] != "@" + path)) {
            continue;
        }
        // Flags are hex and the inode is decimal. For display 0, "0000: 00000002 00000000 00010000
        // 0001 01 23456 @/tmp/.X11-unix/X0" has the listening bit and gives 23456.
        const auto flags = numberIn<std::uint32_t>(fields[3], 16);
        const auto inode = numberIn<std::uint64_t>(fields[6]);
        if (flags && (*flags & listening) && inode) {
            inodes.push_back(*inode);
        }
    }
    return inodes;
}

bool isX11ServerCommandFor(std::string_view cmdline, int number) {
    const std::string wanted = ":" + std::to_string(number);
    bool first = true;
    while (!cmdline.empty()) {
        const auto end = cmdline.find('\0');
        const auto argument = cmdline.substr(0, end);
        cmdline.remove_prefix(end == std::string_view::npos ? cmdline.size() : end + 1);
        // For number 0, "/usr/lib/Xorg\0:0\0vt2" passes the first argument and matches ":0". An
        // empty command line gives false.
        if (first) {
            // X servers are named X…: Xorg, Xvfb, Xvnc, Xephyr, Xwayland; a launcher (xinit, startx) that
            // passes the display on is none.
            if (!fileName(argument).starts_with('X')) {
                return false;
            }
            first = false;
        } else if (argument == wanted) {
            return true;
        }
    }
    return false;
}

std::optional<pid_t> x11DisplayServer(const ProcDirectory& proc, std::string_view display) {
    const auto number = localX11DisplayNumber(display);
    const auto pids = proc.listPIDs();
    if (!number || !pids) {
        return std::nullopt;
    }
    ReadBuffer buffer(8192);
    const auto netUnix = proc.read("net/unix", buffer);
    // The inodes are copied out before the command-line reads below reuse the buffer and overwrite
    // the net/unix view.
    const auto sockets = netUnix ? x11ListeningSockets(*netUnix, *number) : std::vector<std::uint64_t>();
    const auto isListener = [&sockets](std::string_view target) {
        constexpr std::string_view prefix = "socket:[";
        if (!target.starts_with(prefix) || !target.ends_with(']')) {
            return false;
        }
        const auto inode = numberIn<std::uint64_t>(target.substr(prefix.size(), target.size() - prefix.size() - 1));
        return inode && std::ranges::find(sockets, *inode) != sockets.end();
    };
    for (const pid_t pid : *pids) {
        // With no sockets every lookup would fail, so the descriptor scan is skipped.
        if (!sockets.empty() && proc.anyOpenFile(pid, isListener)) {
            return pid;
        }
    }
    for (const pid_t pid : *pids) {
        if (const auto cmdline = proc.read(pid, "cmdline", buffer);
            cmdline && isX11ServerCommandFor(*cmdline, *number)) {
            return pid;
        }
    }
    return std::nullopt;
}

} // namespace tolvenmark
