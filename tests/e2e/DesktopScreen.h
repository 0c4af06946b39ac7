#pragma once

// The test's own connection to a display of its own, as another client sees the desktop: the windows a process
// made, the window manager's states and work area, the screen's pixels and the user's pointer.

#include "fakes/WaitUntil.h"
#include "fakes/XcbRequests.h"

#include <QImage>
#include <QMargins>
#include <QRect>
#include <QString>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

namespace tolvenmark::e2e {

// A sanitizer build on a machine busy with other tests starts slowly; a passing test never waits this out.
constexpr std::chrono::seconds patience{60};

// One top-level window of the app, as another client sees it.
struct AppWindow {
    std::uint32_t id = 0;
    QString title;
    bool viewable = false;
    bool dock = false;
};

// The test's own connection to the display: it finds the app's windows by the process id they carry.
class Screen {
public:
    explicit Screen(const std::string& display) : m_c(xcb_connect(display.c_str(), nullptr)) {
        if (display.empty() || xcb_connection_has_error(m_c) != 0) {
            return; // the test stops at its first check
        }
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root;
        m_pid = atom("_NET_WM_PID");
        m_name = atom("_NET_WM_NAME");
        m_utf8 = atom("UTF8_STRING");
        m_type = atom("_NET_WM_WINDOW_TYPE");
        m_dock = atom("_NET_WM_WINDOW_TYPE_DOCK");
        m_close = atom("_NET_CLOSE_WINDOW");
        m_changeState = atom("WM_CHANGE_STATE");
        m_active = atom("_NET_ACTIVE_WINDOW");
        m_startupId = atom("_NET_STARTUP_ID");
        m_frameExtents = atom("_NET_FRAME_EXTENTS");
        m_workArea = atom("_NET_WORKAREA");
    }
    ~Screen() { xcb_disconnect(m_c); }
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    bool isConnected() const { return xcb_connection_has_error(m_c) == 0 && m_root != 0; }

    std::vector<AppWindow> windowsOf(qint64 pid) {
        std::vector<AppWindow> found;
        collect(m_root, pid, found);
        return found;
    }

    // A viewable window whose title starts with `title` (the toolkit may add the application's name).
    std::optional<AppWindow> viewable(qint64 pid, const QString& title) {
        for (const AppWindow& window : windowsOf(pid)) {
            if (window.viewable && window.title.startsWith(title)) {
                return window;
            }
        }
        return std::nullopt;
    }

    bool hasViewableDock(qint64 pid) {
        for (const AppWindow& window : windowsOf(pid)) {
            if (window.viewable && window.dock) {
                return true;
            }
        }
        return false;
    }

    // What a window's close button does: the window manager is asked to close the window.
    void askToClose(std::uint32_t window) {
        askWindowManager(window, m_close, {XCB_CURRENT_TIME, 2}); // 2: from a pager or the user's own tool
    }

    // What the user's minimise button asks of the window manager (ICCCM 4.1.4: to the iconic state).
    void minimise(std::uint32_t window) {
        askWindowManager(window, m_changeState, {3}); // IconicState
    }

    // A client message about `window` to the window manager, as EWMH and ICCCM requests are sent.
    void askWindowManager(std::uint32_t window, xcb_atom_t type, std::initializer_list<std::uint32_t> data) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = type;
        std::copy(data.begin(), data.end(), message.data.data32);
        xcb_send_event(m_c, 0, m_root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&message));
        testing::roundTrip(m_c);
    }

    // The window that has the focus, as the window manager says.
    std::uint32_t activeWindow() {
        const auto active = property(m_root, m_active, XCB_ATOM_WINDOW);
        return active.empty() ? 0 : active.front();
    }

    QString startupIdOf(std::uint32_t window) { return text(window, m_startupId); }

    // The client window a process made, once the window manager manages it.
    std::uint32_t clientOf(qint64 pid) {
        for (const std::uint32_t client : property(m_root, atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW)) {
            const auto owner = property(client, m_pid, XCB_ATOM_CARDINAL);
            if (!owner.empty() && owner.front() == pid) {
                return client;
            }
        }
        return 0;
    }

    // Whether the window manager has put `window` in a state ("_NET_WM_STATE_FULLSCREEN", ...).
    bool hasState(std::uint32_t window, const char* state) {
        const auto states = property(window, atom("_NET_WM_STATE"), XCB_ATOM_ATOM);
        return std::ranges::find(states, atom(state)) != states.end();
    }

    // The window with its frame, and the desktop's work area, in root coordinates.
    QRect frameOf(std::uint32_t window) {
        QRect frame;
        auto* geometry = xcb_get_geometry_reply(m_c, xcb_get_geometry(m_c, window), nullptr);
        auto* place =
            xcb_translate_coordinates_reply(m_c, xcb_translate_coordinates(m_c, window, m_root, 0, 0), nullptr);
        if (geometry && place) {
            const auto extents = property(window, m_frameExtents, XCB_ATOM_CARDINAL); // left, right, top, bottom
            const QMargins margins = extents.size() == 4
                                         ? QMargins(static_cast<int>(extents[0]), static_cast<int>(extents[2]),
                                                    static_cast<int>(extents[1]), static_cast<int>(extents[3]))
                                         : QMargins();
            frame = QRect(place->dst_x, place->dst_y, geometry->width, geometry->height).marginsAdded(margins);
        }
        std::free(geometry);
        std::free(place);
        return frame;
    }
    QRect workArea() {
        const auto area = property(m_root, m_workArea, XCB_ATOM_CARDINAL);
        return area.size() >= 4 ? QRect(static_cast<int>(area[0]), static_cast<int>(area[1]), static_cast<int>(area[2]),
                                        static_cast<int>(area[3]))
                                : QRect();
    }

    // The server's time now, as a launcher takes it from the user's click: from a property change of its own.
    std::optional<std::uint32_t> serverTime() {
        const xcb_window_t window = xcb_generate_id(m_c);
        const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(m_c, XCB_COPY_FROM_PARENT, window, m_root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
        xcb_change_property(m_c, XCB_PROP_MODE_APPEND, window, m_name, m_utf8, 8, 0, nullptr);
        xcb_flush(m_c);
        std::optional<std::uint32_t> time;
        testing::waitUntil(
            [&] {
                while (xcb_generic_event_t* event = xcb_poll_for_event(m_c)) {
                    if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
                        time = reinterpret_cast<xcb_property_notify_event_t*>(event)->time;
                    }
                    std::free(event);
                }
                return time.has_value();
            },
            patience);
        xcb_destroy_window(m_c, window);
        testing::roundTrip(m_c);
        return time;
    }

    // The whole screen as the server shows it.
    QImage grab() {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data;
        auto* reply = xcb_get_image_reply(m_c,
                                          xcb_get_image(m_c, XCB_IMAGE_FORMAT_Z_PIXMAP, m_root, 0, 0,
                                                        screen->width_in_pixels, screen->height_in_pixels, ~0U),
                                          nullptr);
        QImage image;
        if (reply && xcb_get_image_data_length(reply) == screen->width_in_pixels * screen->height_in_pixels * 4) {
            image = QImage(xcb_get_image_data(reply), screen->width_in_pixels, screen->height_in_pixels,
                           QImage::Format_RGB32)
                        .copy();
        }
        std::free(reply);
        return image;
    }

    // A desktop's backdrop in place of the bare server's black, for pictures.
    void paintBackdrop(std::uint32_t rgb) {
        xcb_change_window_attributes(m_c, m_root, XCB_CW_BACK_PIXEL, &rgb);
        xcb_clear_area(m_c, 0, m_root, 0, 0, 0, 0);
        testing::roundTrip(m_c);
    }

    // The user's own pointer, as the window manager and the app see it.
    void movePointer(int x, int y) {
        xcb_test_fake_input(m_c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, m_root, static_cast<std::int16_t>(x),
                            static_cast<std::int16_t>(y), 0);
        testing::roundTrip(m_c);
    }

private:
    std::uint32_t atom(const char* name) { return testing::internAtom(m_c, name); }

    std::vector<std::uint32_t> property(std::uint32_t window, std::uint32_t name, std::uint32_t type) {
        std::vector<std::uint32_t> values;
        auto* reply = xcb_get_property_reply(m_c, xcb_get_property(m_c, 0, window, name, type, 0, 64), nullptr);
        if (reply && reply->format == 32) {
            const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
            values.assign(data, data + xcb_get_property_value_length(reply) / 4);
        }
        std::free(reply);
        return values;
    }

    QString title(std::uint32_t window) { return text(window, m_name); }

    QString text(std::uint32_t window, std::uint32_t name) {
        QString text;
        auto* reply = xcb_get_property_reply(m_c, xcb_get_property(m_c, 0, window, name, m_utf8, 0, 256), nullptr);
        if (reply) {
            text = QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(reply)),
                                     xcb_get_property_value_length(reply));
        }
        std::free(reply);
        return text;
    }

    void collect(std::uint32_t parent, qint64 pid, std::vector<AppWindow>& found) {
        auto* tree = xcb_query_tree_reply(m_c, xcb_query_tree(m_c, parent), nullptr);
        if (!tree) {
            return;
        }
        const xcb_window_t* children = xcb_query_tree_children(tree);
        const std::vector<xcb_window_t> windows(children, children + xcb_query_tree_children_length(tree));
        std::free(tree);
        for (const xcb_window_t window : windows) {
            const auto owner = property(window, m_pid, XCB_ATOM_CARDINAL);
            if (!owner.empty() && owner.front() == pid) {
                AppWindow app;
                app.id = window;
                app.title = title(window);
                auto* attributes =
                    xcb_get_window_attributes_reply(m_c, xcb_get_window_attributes(m_c, window), nullptr);
                app.viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
                std::free(attributes);
                for (const std::uint32_t type : property(window, m_type, XCB_ATOM_ATOM)) {
                    app.dock |= type == m_dock;
                }
                found.push_back(app);
            } else {
                collect(window, pid, found); // a window manager's frame holds the client
            }
        }
    }

    xcb_connection_t* m_c;
    std::uint32_t m_root = 0;
    std::uint32_t m_pid = 0;
    std::uint32_t m_name = 0;
    std::uint32_t m_utf8 = 0;
    std::uint32_t m_type = 0;
    std::uint32_t m_dock = 0;
    std::uint32_t m_close = 0;
    std::uint32_t m_changeState = 0;
    std::uint32_t m_active = 0;
    std::uint32_t m_startupId = 0;
    std::uint32_t m_frameExtents = 0;
    std::uint32_t m_workArea = 0;
};

} // namespace tolvenmark::e2e
