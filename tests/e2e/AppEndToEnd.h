#pragma once

// The real executable on a desktop of the test's own: Xvfb with openbox, a private session bus, no system bus,
// and empty XDG folders; it is started and looked at from outside (the X server, the bus, its files and its log).

#include "fakes/Openbox.h"
#include "fakes/PrivateBus.h"
#include "fakes/ProcessGroup.h"
#include "fakes/TempDir.h"
#include "fakes/TextPrinter.h"
#include "fakes/WaitUntil.h"
#include "fakes/XcbRequests.h"
#include "fakes/XvfbDisplay.h"

#include <QDBusArgument>
#include <QDBusInterface>
#include <QDBusMetaType>
#include <QDBusReply>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMargins>
#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

namespace tolvenmark::e2e {

// A sanitizer build on a machine busy with other tests starts slowly; a passing test never waits this out.
constexpr std::chrono::seconds patience{60};

const QString welcomeTitle = QStringLiteral("Welcome to Tolvenmark");
const QString settingsTitle = QStringLiteral("General");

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

class AppEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(display.isRunning()) << "Xvfb did not start";
        ASSERT_TRUE(windowManager.isRunning()) << "openbox did not start";
        ASSERT_TRUE(bus.isRunning()) << qPrintable(bus.error());
        ASSERT_TRUE(screen.isConnected());
        if (qEnvironmentVariableIsSet("TOLVENMARK_SCREENSHOTS")) {
            screen.paintBackdrop(0x3b4a5c);
        }
        ASSERT_TRUE(QDir().mkpath(home.file(QStringLiteral("run"))));
        QFile::setPermissions(home.file(QStringLiteral("run")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"WAYLAND_DISPLAY", "XDG_SESSION_TYPE", "XDG_CURRENT_DESKTOP", "QT_QPA_PLATFORMTHEME",
                                 "QT_LOGGING_RULES", "DESKTOP_SESSION"}) {
            env.remove(QString::fromLatin1(name));
        }
        env.insert(QStringLiteral("DISPLAY"), QString::fromStdString(display.name()));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
        env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"),
                   QStringLiteral("unix:path=") + home.file(QStringLiteral("no-system-bus")));
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.file(QStringLiteral("run")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.file(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.file(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home.file(QStringLiteral("cache")));
        env.insert(QStringLiteral("XDG_STATE_HOME"), home.file(QStringLiteral("state")));
        // The toolkit's keymap library copies the server's key names, packed without terminators, with strndup:
        // the strict string checks of the sanitizer build report that, inside the library, as an overflow.
        const QString suppressions = home.write(QStringLiteral("asan-suppressions"),
                                                QByteArrayLiteral("interceptor_via_lib:libxkbcommon-x11.so\n"));
        QString sanitizer = env.value(QStringLiteral("ASAN_OPTIONS"));
        sanitizer +=
            (sanitizer.isEmpty() ? QString() : QStringLiteral(":")) + QStringLiteral("suppressions=") + suppressions;
        env.insert(QStringLiteral("ASAN_OPTIONS"), sanitizer);
        env.insert(QStringLiteral("QT_FORCE_STDERR_LOGGING"), QStringLiteral("1"));
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("tolvenmark.*=true"));
        return env;
    }

    // Starts the app; its output (both channels) goes to `logName` in the home folder. `startupId`: as a
    // launcher that announces its launches hands it on.
    std::unique_ptr<QProcess> start(const QString& logName, const QString& startupId = {}) {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment env = environment();
        if (!startupId.isEmpty()) {
            env.insert(QStringLiteral("DESKTOP_STARTUP_ID"), startupId);
        }
        process->setProcessEnvironment(env);
        process->setStandardOutputFile(home.file(logName));
        process->setProcessChannelMode(QProcess::MergedChannels);
        testing::runInOwnProcessGroup(*process);
        process->start(QStringLiteral(TOLVENMARK_EXECUTABLE), {});
        return process;
    }

    QString log(const QString& logName) const { return QString::fromUtf8(home.read(logName)); }

    // Waits until the launch has run to its end and the app answers on the bus.
    bool launched(const QProcess& app, const QString& logName) {
        return testing::waitUntil(
            [&] {
                return app.state() == QProcess::Running &&
                       log(logName).contains(QStringLiteral("Launch step 13: welcome"));
            },
            patience);
    }

    std::optional<nlohmann::json> readJson(const QString& relative) const {
        if (!home.exists(relative)) {
            return std::nullopt;
        }
        const nlohmann::json parsed = nlohmann::json::parse(home.read(relative).toStdString(), nullptr, false);
        return parsed.is_discarded() ? std::nullopt : std::optional(parsed);
    }

    std::optional<bool> welcomeShown() const {
        const auto defaults = readJson(QStringLiteral("config/Tolvenmark/Defaults.json"));
        if (!defaults || !defaults->contains("WelcomeShown")) {
            return std::nullopt;
        }
        return defaults->at("WelcomeShown").get<bool>();
    }

    // The health action, as a script asks it; the verdict it answers.
    QString askHealth() {
        QDBusInterface actions(QStringLiteral("org.tolvenmark.Tolvenmark"),
                               QStringLiteral("/org/tolvenmark/Tolvenmark"),
                               QStringLiteral("org.tolvenmark.Tolvenmark.Actions"), bus.connection());
        actions.setTimeout(static_cast<int>(std::chrono::milliseconds(patience).count()));
        const QDBusMessage reply = actions.call(QStringLiteral("GetMacHealth"));
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
            return reply.errorMessage();
        }
        const auto health = qdbus_cast<QVariantMap>(reply.arguments().front());
        return health.value(QStringLiteral("verdict")).toString();
    }

    // Starts the app a second time and waits until that start has handed over and ended; whether it said so.
    bool reopen(const QString& logName, const QString& startupId = {}) {
        auto again = start(logName, startupId);
        return again->waitForFinished(static_cast<int>(std::chrono::milliseconds(patience).count())) &&
               again->exitStatus() == QProcess::NormalExit && again->exitCode() == 0;
    }

    // SIGTERM, as the session sends it at logout; the exit status, or none when it did not end in time.
    static std::optional<int> terminate(QProcess& app) {
        ::kill(static_cast<pid_t>(app.processId()), SIGTERM);
        if (!app.waitForFinished(static_cast<int>(std::chrono::milliseconds(patience).count())) ||
            app.exitStatus() != QProcess::NormalExit) {
            return std::nullopt;
        }
        return app.exitCode();
    }

    // "'Welcome to Tolvenmark' (viewable), ...", for failures.
    QString titles(qint64 pid) {
        QStringList all;
        for (const AppWindow& window : screen.windowsOf(pid)) {
            all.push_back(QLatin1Char('\'') + window.title + QLatin1Char('\'') +
                          (window.viewable ? QStringLiteral(" (viewable)") : QString()));
        }
        return all.join(QStringLiteral(", "));
    }

    // scripts/screenshots asks for pictures of the running app: each is taken once the screen stopped changing.
    // With `before`, only once the screen changed from it.
    QImage shoot(const char* name, const QImage& before = {}) {
        const QByteArray folder = qgetenv("TOLVENMARK_SCREENSHOTS");
        if (folder.isEmpty()) {
            return {};
        }
        if (!before.isNull()) {
            testing::waitUntil([&] { return screen.grab() != before; }, patience);
        }
        QImage last = screen.grab();
        int unchanged = 0;
        testing::waitUntil(
            [&] {
                QImage now = screen.grab();
                unchanged = now == last ? unchanged + 1 : 0;
                last = std::move(now);
                return unchanged >= 50;
            },
            patience);
        EXPECT_TRUE(
            last.save(QString::fromUtf8(folder) + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png")));
        return last;
    }

    testing::XvfbDisplay display;
    testing::Openbox windowManager{display.name()};
    testing::PrivateBus bus;
    Screen screen{display.name()};
    testing::TempDir home;
};

} // namespace tolvenmark::e2e
