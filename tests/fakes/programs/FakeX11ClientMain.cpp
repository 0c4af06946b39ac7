// A client of an X display for tests, in a process of its own: makes one window as an app does, writes its
// id on standard output and keeps it until standard input closes.
//   tolvenmark_fake_x11_client <display> [--pid <n>|self] [--class <class>] [--keep-open yes]
// Without --pid the window names no process (no _NET_WM_PID), as some clients leave it. With --keep-open the
// window takes part in WM_DELETE_WINDOW and ignores it, as an app with unsaved work that waits for its user
// does; without, a window manager asked to close the window ends the client.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {

std::uint32_t atom(xcb_connection_t* c, const char* name) {
    auto* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const std::uint32_t value = reply ? reply->atom : 0;
    std::free(reply);
    return value;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <display> [--pid <n>] [--class <class>]\n", argv[0]);
        return 2;
    }
    std::optional<std::uint32_t> pid;
    std::string windowClass;
    bool keepOpen = false;
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        const std::string value = argv[i + 1];
        if (option == "--pid") {
            pid = value == "self" ? static_cast<std::uint32_t>(::getpid())
                                  : static_cast<std::uint32_t>(std::strtoul(value.c_str(), nullptr, 10));
        } else if (option == "--class") {
            windowClass = value;
        } else if (option == "--keep-open") {
            keepOpen = value == "yes";
        }
    }
    int screen = 0;
    xcb_connection_t* c = xcb_connect(argv[1], &screen);
    if (xcb_connection_has_error(c)) {
        return 1;
    }
    auto roots = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screen; ++i) {
        xcb_screen_next(&roots);
    }
    const std::uint32_t window = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, roots.data->root, 0, 0, 100, 100, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    if (pid) {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, atom(c, "_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1, &*pid);
    }
    if (!windowClass.empty()) {
        const std::string value = "instance" + std::string(1, '\0') + windowClass + std::string(1, '\0');
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                            static_cast<std::uint32_t>(value.size()), value.data());
    }
    if (keepOpen) {
        const std::uint32_t deleteWindow = atom(c, "WM_DELETE_WINDOW");
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, atom(c, "WM_PROTOCOLS"), XCB_ATOM_ATOM, 32, 1,
                            &deleteWindow);
    }
    xcb_map_window(c, window);
    // Done on the server before the id is told.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    std::printf("%u\n", window);
    std::fflush(stdout);
    char byte = 0;
    while (::read(STDIN_FILENO, &byte, 1) > 0) {
    }
    xcb_disconnect(c);
    return 0;
}
