/*
 * Checks, with tables of X11Environment values, two decisions: which X display the desktop is read
 * from, and when the GUI should be asked to start on xcb. Going by the row names, each environment
 * gives, in order, the GUI platform, the X display, the Wayland socket and the session type.
 */
#include "platform/x11/X11Environment.h"

#include <gtest/gtest.h>

namespace tolvenmark {
namespace {

// A display comes back only when neither the socket nor the session type names Wayland and the GUI
// platform is unset or "xcb". A wayland or offscreen GUI platform, or any sign of a Wayland
// session, gives nullopt even with a display set.
TEST(X11EnvironmentTest, OnlyAnX11DesktopHasADisplayToRead) {
    struct Row {
        const char* name;
        X11Environment environment;
        std::optional<std::string> expected;
    };
    const Row rows[] = {
        {"an X11 session", {"xcb", ":0", std::nullopt, "x11"}, ":0"},
        {"no GUI application, DISPLAY set", {std::nullopt, ":1", std::nullopt, std::nullopt}, ":1"},
        {"no display", {std::nullopt, std::nullopt, std::nullopt, "tty"}, std::nullopt},
        {"a Wayland session with Xwayland", {std::nullopt, ":0", "wayland-0", "wayland"}, std::nullopt},
        {"Wayland named only by its socket", {std::nullopt, ":0", "wayland-0", std::nullopt}, std::nullopt},
        {"Wayland named only by the session type", {"xcb", ":0", std::nullopt, "wayland"}, std::nullopt},
        {"the GUI runs on Wayland", {"wayland", ":0", std::nullopt, std::nullopt}, std::nullopt},
        {"the GUI runs offscreen", {"offscreen", ":0", std::nullopt, "x11"}, std::nullopt},
    };
    // Each row's name goes with its failure, so one failing row does not hide which case broke.
    for (const Row& row : rows) {
        EXPECT_EQ(desktopX11Display(row.environment), row.expected) << row.name;
    }
}

// "xcb" is returned only when Wayland is named by the socket or the session type, an X display
// exists to fall back on, and the caller requested nothing. An explicit request such as "wayland"
// is left alone. A plain X11 session or a machine with no display needs no override, so both give
// nullopt.
TEST(X11EnvironmentTest, AWaylandSessionWithAnXDisplayStartsTheGuiOnX11) {
    struct Row {
        const char* name;
        X11Environment environment;
        std::optional<std::string> requested;
        std::optional<std::string> expected;
    };
    const Row rows[] = {
        {"Wayland with Xwayland", {std::nullopt, ":0", "wayland-0", "wayland"}, std::nullopt, "xcb"},
        {"Wayland named only by its socket", {std::nullopt, ":0", "wayland-0", std::nullopt}, std::nullopt, "xcb"},
        {"Wayland named only by the session type", {std::nullopt, ":0", std::nullopt, "wayland"}, std::nullopt, "xcb"},
        {"Wayland without Xwayland", {std::nullopt, std::nullopt, "wayland-0", "wayland"}, std::nullopt, std::nullopt},
        {"the user asked for Wayland", {std::nullopt, ":0", "wayland-0", "wayland"}, "wayland", std::nullopt},
        {"an X11 session", {std::nullopt, ":0", std::nullopt, "x11"}, std::nullopt, std::nullopt},
        {"no display at all", {std::nullopt, std::nullopt, std::nullopt, "tty"}, std::nullopt, std::nullopt},
    };
    // The second argument is the platform the user asked for, taken from the row.
    for (const Row& row : rows) {
        EXPECT_EQ(qtPlatformToRequest(row.environment, row.requested), row.expected) << row.name;
    }
}

} // namespace
} // namespace tolvenmark
