// Which tray the toolkit puts the menu-bar icon in, and whether it is there. Qt picks its tray at its first
// query and keeps that answer for the life of the process, so each test needs a process of its own (CTest
// runs each discovered test alone). Every test starts the toolkit on an Xvfb display of its own and points the
// session bus at a private one before anything asks it.
#include "../notch/SurfaceHarness.h"
#include "fakes/LogCapture.h"
#include "fakes/Openbox.h"
#include "fakes/PrivateBus.h"
#include "fakes/SettingsPortal.h"
#include "fakes/Tint2Panel.h"
#include "fakes/WaitUntil.h"
#include "fakes/XcbRequests.h"
#include "fakes/XfcePanel.h"
#include "fakes/XvfbDisplay.h"
#include "notch/MenuBarController.h"
#include "notch/MenuBarPopover.h"
#include "notch/SystemTrayItem.h"
#include "platform/desktop/AccessibilityPrefs.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusVariant>
#include <QPixmap>
#include <QScreen>
#include <gtest/gtest.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace tolvenmark {
namespace {

using testing::waitUntil;

testing::XvfbDisplay* display = nullptr;
bool trayTestRan = false;

const QString watcherName = QStringLiteral("org.kde.StatusNotifierWatcher");

// A system tray as the freedesktop System Tray Protocol has it: a window of its own that owns
// _NET_SYSTEM_TRAY_S0 and says so on the root window; it takes dock requests and docks nothing.
class FakeXEmbedTray {
public:
    FakeXEmbedTray() : m_c(xcb_connect(display->name().c_str(), nullptr)) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data;
        m_selection = atom("_NET_SYSTEM_TRAY_S0");
        m_opcode = atom("_NET_SYSTEM_TRAY_OPCODE");
        m_window = xcb_generate_id(m_c);
        xcb_create_window(m_c, XCB_COPY_FROM_PARENT, m_window, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_set_selection_owner(m_c, m_window, m_selection, XCB_CURRENT_TIME);
        xcb_client_message_event_t manager{};
        manager.response_type = XCB_CLIENT_MESSAGE;
        manager.format = 32;
        manager.window = screen->root;
        manager.type = atom("MANAGER");
        manager.data.data32[0] = XCB_CURRENT_TIME;
        manager.data.data32[1] = m_selection;
        manager.data.data32[2] = m_window;
        xcb_send_event(m_c, 0, screen->root, XCB_EVENT_MASK_STRUCTURE_NOTIFY, reinterpret_cast<const char*>(&manager));
        testing::roundTrip(m_c);
    }
    ~FakeXEmbedTray() { xcb_disconnect(m_c); }

    // Whether an icon asked to be docked since the last look.
    bool takeDockRequest() {
        bool requested = false;
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_c)) {
            if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
                requested |= message->type == m_opcode && message->data.data32[1] == 0; // SYSTEM_TRAY_REQUEST_DOCK
            }
            std::free(event);
        }
        return requested;
    }

    void quit() {
        xcb_destroy_window(m_c, m_window);
        testing::roundTrip(m_c);
    }

    // The colours it asks its icons to be drawn in (_NET_SYSTEM_TRAY_COLORS): `foreground`, then the error,
    // warning and success colours.
    void setForeground(const QColor& foreground) {
        const QRgba64 f = foreground.rgba64();
        const std::uint32_t colors[12] = {f.red(), f.green(), f.blue(), 0xFFFF, 0, 0, 0xFFFF, 0xFFFF, 0, 0, 0xFFFF, 0};
        xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, m_window, atom("_NET_SYSTEM_TRAY_COLORS"), XCB_ATOM_CARDINAL,
                            32, 12, colors);
        testing::roundTrip(m_c);
    }

private:
    std::uint32_t atom(const char* name) { return testing::internAtom(m_c, name); }

    xcb_connection_t* m_c;
    std::uint32_t m_selection = 0;
    std::uint32_t m_opcode = 0;
    std::uint32_t m_window = 0;
};

// A private session bus that the toolkit takes for its own; with a watcher that has a host when asked for.
class TrayTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (trayTestRan) {
            GTEST_SKIP() << "the toolkit keeps its first tray: run each tray test in a process of its own";
        }
        trayTestRan = true;
        ASSERT_TRUE(bus.isRunning()) << qPrintable(bus.error());
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8());
        ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
        ASSERT_EQ(
            QDBusConnection::sessionBus().interface()->serviceOwner(QStringLiteral("org.freedesktop.DBus")).value(),
            QStringLiteral("org.freedesktop.DBus"));
    }

    testing::DBusMock* startWatcher() {
        testing::DBusMock* watcher = bus.startMock(watcherName, QStringLiteral("/StatusNotifierWatcher"), watcherName);
        if (!watcher) {
            return nullptr;
        }
        watcher->control(QStringLiteral("AddProperty"), {watcherName, QStringLiteral("IsStatusNotifierHostRegistered"),
                                                         QVariant::fromValue(QDBusVariant(true))});
        watcher->addMethod(watcherName, QStringLiteral("RegisterStatusNotifierItem"), QStringLiteral("s"), {}, {});
        // As a real watcher does when its host registers: the name alone may have been seen before the property.
        if (!watcher->emitSignal(watcherName, QStringLiteral("StatusNotifierHostRegistered"), {}, {})) {
            return nullptr;
        }
        return watcher;
    }

    static QIcon someIcon() {
        QPixmap pixmap(22, 22);
        pixmap.fill(Qt::green);
        return QIcon(pixmap);
    }

    testing::PrivateBus bus;
};

// How many connections this process holds to the test's display.
class OwnConnections {
public:
    OwnConnections() : m_c(xcb_connect(display->name().c_str(), nullptr)) {}
    ~OwnConnections() { xcb_disconnect(m_c); }
    OwnConnections(const OwnConnections&) = delete;
    OwnConnections& operator=(const OwnConnections&) = delete;

    int count() { return testing::connectionsOf(m_c, ::getpid()); }

private:
    xcb_connection_t* m_c;
};

TEST_F(TrayTest, AStatusNotifierHostTakesTheIcon) {
    testing::DBusMock* watcher = startWatcher();
    ASSERT_NE(watcher, nullptr) << qPrintable(bus.error());
    SystemTrayItem item;
    EXPECT_EQ(item.availability().kind(), TrayKind::statusNotifier);
    EXPECT_TRUE(item.isAvailable());
    EXPECT_FALSE(item.tellsGeometry());
    item.setIcon(someIcon());
    item.show();
    // The toolkit registered its item with the watcher: it uses the host.
    EXPECT_TRUE(waitUntil([&] { return watcher->callCount(QStringLiteral("RegisterStatusNotifierItem")) >= 1; }));

    ASSERT_TRUE(bus.stopMock(watcher));
    EXPECT_TRUE(waitUntil([&] { return !item.isAvailable(); }));
}

TEST_F(TrayTest, AnXEmbedTrayTakesTheIcon) {
    FakeXEmbedTray tray;
    SystemTrayItem item;
    EXPECT_EQ(item.availability().kind(), TrayKind::xembed);
    EXPECT_TRUE(item.isAvailable());
    EXPECT_TRUE(item.tellsGeometry());
    item.setIcon(someIcon());
    item.show();
    EXPECT_TRUE(waitUntil([&] { return tray.takeDockRequest(); }));

    tray.quit();
    EXPECT_TRUE(waitUntil([&] { return !item.isAvailable(); }));
}

TEST_F(TrayTest, TheColoursAnXEmbedTrayAsksForAreFollowed) {
    FakeXEmbedTray tray;
    tray.setForeground(QColor(240, 240, 240));
    SystemTrayItem item;
    ASSERT_EQ(item.availability().kind(), TrayKind::xembed);
    item.setIcon(someIcon());
    item.show();
    EXPECT_EQ(item.trayForeground(), QColor(240, 240, 240));
    int changes = 0;
    QObject::connect(&item, &StatusItem::trayForegroundChanged, &item, [&changes] { ++changes; });
    // Docking makes the toolkit set its own event mask on the tray's window; the colours are still followed.
    ASSERT_TRUE(waitUntil([&] { return tray.takeDockRequest(); }));
    tray.setForeground(QColor(20, 20, 20));
    EXPECT_TRUE(waitUntil([&] { return item.trayForeground() == QColor(20, 20, 20); }));
    EXPECT_EQ(changes, 1);
}

// The pill shows while the tray item waits hidden: its tray's colours need no connection then.
TEST_F(TrayTest, AnXEmbedTraysColoursTakeAConnectionOnlyWhileTheIconShowsThere) {
    FakeXEmbedTray tray;
    tray.setForeground(QColor(240, 240, 240));
    OwnConnections connections;
    const int before = connections.count();
    ASSERT_GT(before, 0);
    SystemTrayItem item;
    ASSERT_EQ(item.availability().kind(), TrayKind::xembed);
    item.setIcon(someIcon());

    item.show();
    EXPECT_TRUE(waitUntil([&] { return connections.count() == before + 1; })) << connections.count() - before;
    EXPECT_EQ(item.trayForeground(), QColor(240, 240, 240));
    item.hide();
    EXPECT_TRUE(waitUntil([&] { return connections.count() == before; })) << connections.count() - before;
    EXPECT_EQ(item.trayForeground(), std::nullopt);

    // Shown again, the colours are followed again.
    item.show();
    EXPECT_TRUE(waitUntil([&] { return connections.count() == before + 1; })) << connections.count() - before;
    tray.setForeground(QColor(20, 20, 20));
    EXPECT_TRUE(waitUntil([&] { return item.trayForeground() == QColor(20, 20, 20); }));
}

TEST_F(TrayTest, UnderAStatusNotifierHostTheIconTakesNoXConnectionOfItsOwn) {
    testing::DBusMock* watcher = startWatcher();
    ASSERT_NE(watcher, nullptr) << qPrintable(bus.error());
    OwnConnections connections;
    const int before = connections.count();
    ASSERT_GT(before, 0);
    SystemTrayItem item;
    ASSERT_EQ(item.availability().kind(), TrayKind::statusNotifier);
    item.setIcon(someIcon());
    item.show();
    ASSERT_TRUE(waitUntil([&] { return watcher->callCount(QStringLiteral("RegisterStatusNotifierItem")) >= 1; }));
    EXPECT_EQ(connections.count(), before);
    EXPECT_EQ(item.trayForeground(), std::nullopt);
}

// The tray icon of the running menu bar on a real tint2 panel: how many of its pixels on screen are of the
// glyph's light or dark ink.
class IconOnTint2 {
public:
    explicit IconOnTint2(testing::SurfaceHarness& harness, const AccessibilityPrefs* prefs = nullptr) {
        SurfaceServices services = harness.services();
        services.accessibility = prefs;
        MenuBarController::Dependencies d;
        d.system = harness.system();
        controller = std::make_unique<MenuBarController>(services, harness.commands(), std::move(d));
        controller->show();
    }

    bool isDocked() const {
        const auto place = controller->statusItem().geometry();
        return place && place->top() >= 0 && place->bottom() < testing::Tint2Panel::height;
    }

    QImage shown() const {
        const QRect place = *controller->statusItem().geometry();
        return QGuiApplication::primaryScreen()
            ->grabWindow(0, place.x(), place.y(), place.width(), place.height())
            .toImage();
    }

    static int pixels(const QImage& image, const std::function<bool(QColor)>& matches) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                count += matches(image.pixelColor(x, y));
            }
        }
        return count;
    }

    // scripts/screenshots asks for a picture of the tray around the icon.
    void saveTray(const QString& name) const {
        if (const QByteArray folder = qgetenv("TOLVENMARK_SCREENSHOTS"); !folder.isEmpty()) {
            const QRect around = controller->statusItem()
                                     .geometry()
                                     ->adjusted(-80, 0, 80, 0)
                                     .intersected(QGuiApplication::primaryScreen()->geometry());
            const QPixmap strip = QGuiApplication::primaryScreen()->grabWindow(0, around.x(), 0, around.width(),
                                                                               testing::Tint2Panel::height);
            EXPECT_TRUE(strip.save(QString::fromUtf8(folder) + QLatin1Char('/') + name));
        }
    }

    std::unique_ptr<MenuBarController> controller;
};

TEST_F(TrayTest, OnADarkTrayThatSaysNoColoursTheGlyphIsLight) {
    testing::Openbox openbox(display->name()); // tint2 starts its tray only under a window manager
    ASSERT_TRUE(openbox.isRunning());
    testing::Tint2Panel panel(display->name(), QColor(32, 33, 36));
    ASSERT_TRUE(panel.isRunning()) << "tint2 (scripts/install-deps installs it)";
    testing::SurfaceHarness harness;
    IconOnTint2 icon(harness);
    ASSERT_TRUE(waitUntil([&] { return icon.isDocked(); }));
    const auto light = [](QColor c) { return c.red() > 200 && c.green() > 200 && c.blue() > 200; };
    EXPECT_TRUE(waitUntil([&] { return IconOnTint2::pixels(icon.shown(), light) >= 10; }));
    icon.saveTray(QStringLiteral("tray-dark@1x.png"));
}

// tint2 says no colours of its own; set on its tray's window, they are followed as a tray that says them.
TEST_F(TrayTest, OnTint2TheGlyphTakesTheColoursSaidOnItsTray) {
    testing::Openbox openbox(display->name());
    ASSERT_TRUE(openbox.isRunning());
    testing::Tint2Panel panel(display->name(), QColor(32, 33, 36));
    ASSERT_TRUE(panel.isRunning()) << "tint2 (scripts/install-deps installs it)";
    testing::SurfaceHarness harness;
    IconOnTint2 icon(harness);
    ASSERT_TRUE(waitUntil([&] { return icon.isDocked(); }));

    xcb_connection_t* c = xcb_connect(display->name().c_str(), nullptr);
    auto* owner = xcb_get_selection_owner_reply(
        c, xcb_get_selection_owner(c, testing::internAtom(c, "_NET_SYSTEM_TRAY_S0")), nullptr);
    ASSERT_NE(owner, nullptr);
    const std::uint32_t colors[12] = {0xFFFF, 0, 0, 0xFFFF, 0, 0, 0xFFFF, 0xFFFF, 0, 0, 0xFFFF, 0};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, owner->owner, testing::internAtom(c, "_NET_SYSTEM_TRAY_COLORS"),
                        XCB_ATOM_CARDINAL, 32, 12, colors);
    testing::roundTrip(c);
    std::free(owner);
    xcb_disconnect(c);

    EXPECT_TRUE(waitUntil([&] { return icon.controller->statusItem().trayForeground() == QColor(255, 0, 0); }));
    const auto red = [](QColor color) { return color.red() > 200 && color.green() < 60 && color.blue() < 60; };
    EXPECT_TRUE(waitUntil([&] { return IconOnTint2::pixels(icon.shown(), red) >= 10; }));
}

TEST_F(TrayTest, OnALightTrayOfALightDesktopTheGlyphIsDark) {
    testing::DBusMock* portal = testing::startSettingsPortal(bus, testing::colorSchemeAnswer(2));
    ASSERT_NE(portal, nullptr) << qPrintable(bus.error());
    AccessibilityPrefs prefs(QDBusConnection::sessionBus());
    prefs.start();
    ASSERT_TRUE(waitUntil([&] { return prefs.colorScheme() == ColorScheme::light; }));
    testing::Openbox openbox(display->name());
    ASSERT_TRUE(openbox.isRunning());
    testing::Tint2Panel panel(display->name(), QColor(236, 236, 236));
    ASSERT_TRUE(panel.isRunning()) << "tint2 (scripts/install-deps installs it)";
    testing::SurfaceHarness harness;
    IconOnTint2 icon(harness, &prefs);
    ASSERT_TRUE(waitUntil([&] { return icon.isDocked(); }));
    const auto dark = [](QColor c) { return c.red() < 60 && c.green() < 60 && c.blue() < 60; };
    const auto light = [](QColor c) { return c.red() > 200 && c.green() > 200 && c.blue() > 200; };
    // A dark glyph over the tray's own light background (an icon not yet drawn is all black).
    EXPECT_TRUE(waitUntil([&] {
        const QImage shown = icon.shown();
        const int glyph = IconOnTint2::pixels(shown, dark);
        return glyph >= 10 && glyph < 150 && IconOnTint2::pixels(shown, light) > shown.width() * shown.height() / 2;
    }));
    icon.saveTray(QStringLiteral("tray-light@1x.png"));
}

TEST_F(TrayTest, UnderAStatusNotifierPanelWhatOpensByItselfGoesToThePanelsCornerNotToThePointer) {
    testing::Openbox openbox(display->name()); // the panel keeps its room through the window manager
    ASSERT_TRUE(openbox.isRunning());
    testing::XfcePanel panel(display->name(), bus.address());
    ASSERT_TRUE(panel.isRunning()) << "xfce4-panel (scripts/install-deps installs it)";
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_TRUE(waitUntil([&] { return screen->availableGeometry().top() > 0; })); // its top panel's room

    testing::SurfaceHarness harness;
    harness.cursor = QPoint(200, 600); // over the user's work
    MenuBarController::Dependencies d;
    d.system = harness.system();
    MenuBarController controller(harness.services(), harness.commands(), std::move(d));
    ASSERT_EQ(static_cast<SystemTrayItem&>(controller.statusItem()).availability().kind(), TrayKind::statusNotifier);
    controller.show();
    ASSERT_TRUE(controller.isAvailable());

    controller.showReminder(testing::sampleSwapReminder());
    ASSERT_TRUE(waitUntil([&] { return controller.popover().isShown(); }));
    const QRect area = screen->availableGeometry();
    EXPECT_EQ(controller.popover().geometry().topRight(), area.topRight() + QPoint(-4, 4));
    EXPECT_FALSE(controller.popover().geometry().adjusted(-5, -5, 5, 5).contains(harness.cursor));
}

TEST_F(TrayTest, WithoutATrayTheMenuBarHoldsBackAndALateHostWaitsForARestart) {
    testing::LogCapture log;
    testing::SurfaceHarness harness;
    MenuBarController::Dependencies d;
    d.system = harness.system();
    MenuBarController controller(harness.services(), harness.commands(), std::move(d));
    EXPECT_FALSE(controller.isAvailable());
    controller.show();
    controller.showHello();
    EXPECT_EQ(log.count(QStringLiteral("tolvenmark.menubar"), QStringLiteral("Hello skipped")), 1);

    // A host now comes too late for the toolkit, which said "none" already.
    ASSERT_NE(startWatcher(), nullptr) << qPrintable(bus.error());
    EXPECT_TRUE(waitUntil([&] {
        return log.count(QStringLiteral("tolvenmark.menubar"), QStringLiteral("A status notifier host appeared")) == 1;
    }));
    EXPECT_FALSE(controller.isAvailable());

    // An XEmbed tray that comes later is used: the held reminder goes through.
    controller.showReminder(testing::sampleSwapReminder());
    EXPECT_TRUE(controller.reminder().held());
    FakeXEmbedTray tray;
    EXPECT_TRUE(waitUntil([&] { return controller.isAvailable(); }));
    EXPECT_TRUE(waitUntil([&] { return controller.reminder().current().has_value(); }));
}

} // namespace
} // namespace tolvenmark

// The toolkit's D-Bus tray introspects the watcher and keeps what it built (QDBusMetaObject) in a cache that is
// never freed. The leak checker's fast unwinding stops inside the D-Bus library, so the library is named.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libQt6DBus.so\n";
}

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests)) {
        return RUN_ALL_TESTS();
    }
    tolvenmark::testing::XvfbDisplay xvfb;
    if (!xvfb.isRunning()) {
        std::fprintf(stderr, "Xvfb did not start\n");
        return 1;
    }
    tolvenmark::display = &xvfb;
    qputenv("DISPLAY", QByteArray::fromStdString(xvfb.name()));
    qputenv("QT_QPA_PLATFORM", "xcb");
    // Nothing may reach a session bus before a test has pointed it at its own.
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    qunsetenv("QT_IM_MODULE");
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
