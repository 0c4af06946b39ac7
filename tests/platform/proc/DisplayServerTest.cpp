/*
 * Checks how an X11 display name maps to a local display number, and whether an X server's command
 * line names a given display.
 */
#include "platform/proc/DisplayServer.h"

#include <gtest/gtest.h>

namespace tolvenmark {
namespace {

using namespace std::string_view_literals;

TEST(DisplayServerTest, TellsTheNumberOfADisplayOfThisMachine) {
    // Only an empty host or unix counts as local, and a .screen suffix is dropped, so ":1.2" gives
    // 1. A host name, a missing number, non-digits or a negative number give none.
    const std::pair<std::string_view, std::optional<int>> rows[] = {
        {":0", 0},
        {":12", 12},
        {":1.2", 1},
        {"unix:3", 3},
        {"unix:3.0", 3},
        {"host:0", std::nullopt},
        {"localhost:10.0", std::nullopt},
        {":", std::nullopt},
        {":x", std::nullopt},
        {":-1", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [display, number] : rows) {
        EXPECT_EQ(localX11DisplayNumber(display), number) << display;
    }
}

TEST(DisplayServerTest, AnXServersCommandLineNamesItsDisplay) {
    // The display must be an argument of its own equal to :99, so :990 and :99x fail. A launcher
    // such as xinit, x11vnc, or Xorg given -displayfd is never taken for the server of :99.
    const std::pair<std::string_view, bool> rows[] = {
        {"/usr/bin/Xvfb\0:99\0-screen\0"
         "0\0"sv,
         true},
        {"Xephyr\0-ac\0:99\0"sv, true},
        {"/usr/bin/Xvfb\0:990\0"sv, false},                                // another display
        {"Xvnc\0-geometry\0:99x\0"sv, false},                              // not an argument of its own
        {"xinit\0/etc/X11/xinit/xinitrc\0--\0/usr/bin/X\0:99\0"sv, false}, // a launcher, not the server
        {"x11vnc\0-display\0:99\0"sv, false},
        {"/usr/lib/xorg/Xorg\0vt2\0-displayfd\0"
         "3\0"sv,
         false},
        {""sv, false},
    };
    for (const auto& [cmdline, isServer] : rows) {
        // Only the first argument, up to the first NUL, is printed on failure.
        EXPECT_EQ(isX11ServerCommandFor(cmdline, 99), isServer) << cmdline.substr(0, cmdline.find('\0'));
    }
}

} // namespace
} // namespace tolvenmark
