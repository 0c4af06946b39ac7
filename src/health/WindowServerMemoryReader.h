#pragma once

#include "platform/FileSystemRoot.h"

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <unistd.h>
#include <variant>

namespace tolvenmark {

// The memory of the window server: the X server, or the Wayland compositor, read like any process.
class WindowServerMemoryReader {
public:
    struct NotRunning {
        bool operator==(const NotRunning&) const = default;
    };
    struct UnexpectedOutput {
        std::string text; // what was read where the figure should be
        bool operator==(const UnexpectedOutput&) const = default;
    };
    using ReadError = std::variant<NotRunning, UnexpectedOutput>;
    static std::string errorText(const ReadError& error); // "notRunning", "unexpectedOutput(...)"

    struct WindowServer {
        pid_t pid = 0;
        std::string name; // its command name ("Xorg", "gnome-shell"): what texts call the window server
        bool operator==(const WindowServer&) const = default;
    };

    // `display` is the X display of this session (none in a Wayland session, or without a display).
    explicit WindowServerMemoryReader(FileSystemRoot root = {}, uid_t user = ::getuid(),
                                      std::optional<std::string> display = sessionX11Display());

    // Bytes, or notRunning when no window server runs. Reads a few small files: fine on any thread.
    std::expected<std::uint64_t, ReadError> read() const;

    // The process serving this session's X display (x11DisplayServer). Else, the X server when there is
    // one, else the Wayland compositor, else Xwayland; of this user's before another user's (a login
    // screen's), then the lowest pid.
    std::optional<WindowServer> windowServer() const;

    // The display whose windows are the desktop's (desktopX11Display).
    static std::optional<std::string> sessionX11Display();

    // A memory figure as a process monitor prints it: a decimal number and a unit letter (B, K, M, G, T,
    // powers of 1024) after trimming spaces and tabs and dropping trailing "+" and "-"; "98M+" gives
    // 102760448. Nothing else: no sign, exponent, inf or NaN, and none beyond 2^64 - 1.
    static std::optional<std::uint64_t> parseMemory(std::string_view line);

private:
    FileSystemRoot m_root;
    uid_t m_user;
    std::optional<std::string> m_display;
};

} // namespace tolvenmark
