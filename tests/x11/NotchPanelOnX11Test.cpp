// The notch panel on a real X server with a real window manager: Xvfb and openbox, started by the test.
// Its own executable, because the toolkit must start on the xcb platform of that display.
#include "fakes/Openbox.h"
#include "fakes/WaitUntil.h"
#include "fakes/XvfbDisplay.h"
#include "notch/NotchPanel.h"
#include "notch/NotchPlacement.h"
#include "platform/x11/X11WorkArea.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>
#include <gtest/gtest.h>
#include <xcb/shape.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

namespace tolvenmark {
namespace {

using testing::waitUntil;

testing::XvfbDisplay* display = nullptr;

// The test's own connection: it looks at the server from outside, as another client would.
class Outside {
public:
    Outside() : m_c(xcb_connect(display->name().c_str(), nullptr)) {
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root;
    }
    ~Outside() { xcb_disconnect(m_c); }

    xcb_connection_t* get() const { return m_c; }
    std::uint32_t root() const { return m_root; }

    std::uint32_t atom(const char* name) {
        auto* reply = xcb_intern_atom_reply(
            m_c, xcb_intern_atom(m_c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
        const std::uint32_t value = reply ? reply->atom : 0;
        std::free(reply);
        return value;
    }

    std::vector<std::uint32_t> cardinals(std::uint32_t window, const char* property) {
        auto* reply = xcb_get_property_reply(
            m_c, xcb_get_property(m_c, 0, window, atom(property), XCB_GET_PROPERTY_TYPE_ANY, 0, 64), nullptr);
        std::vector<std::uint32_t> values;
        if (reply && reply->format == 32) {
            const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
            values.assign(data, data + xcb_get_property_value_length(reply) / 4);
        }
        std::free(reply);
        return values;
    }

    // The window that has the keyboard, as the server routes key presses.
    std::uint32_t inputFocus() {
        auto* reply = xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr);
        const std::uint32_t focus = reply ? reply->focus : 0;
        std::free(reply);
        return focus;
    }

    // The child of the root window that the pointer is in.
    std::uint32_t windowUnderPointer() {
        auto* reply = xcb_query_pointer_reply(m_c, xcb_query_pointer(m_c, m_root), nullptr);
        const std::uint32_t child = reply ? reply->child : 0;
        std::free(reply);
        return child;
    }

    // The child of the root window that holds `window` (the window manager's frame, or the window itself).
    std::uint32_t topLevelOf(std::uint32_t window) {
        for (;;) {
            auto* tree = xcb_query_tree_reply(m_c, xcb_query_tree(m_c, window), nullptr);
            if (!tree) {
                return 0;
            }
            const std::uint32_t parent = tree->parent;
            std::free(tree);
            if (parent == m_root || parent == 0) {
                return window;
            }
            window = parent;
        }
    }

    void movePointer(QPoint to) {
        xcb_test_fake_input(m_c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, m_root, static_cast<std::int16_t>(to.x()),
                            static_cast<std::int16_t>(to.y()), 0);
        sync();
    }
    void click() {
        xcb_test_fake_input(m_c, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(m_c, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        sync();
    }
    void pressKey(std::uint32_t keysym) {
        const std::uint8_t code = keycodeOf(keysym);
        xcb_test_fake_input(m_c, XCB_KEY_PRESS, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(m_c, XCB_KEY_RELEASE, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        sync();
    }

    // A plain window under everything, covering the screen, that no window manager frames.
    std::uint32_t createBackdrop() {
        const std::uint32_t id = xcb_generate_id(m_c);
        const std::uint32_t values[] = {0x3a5470, 1}; // a slate background, not framed
        xcb_create_window(m_c, XCB_COPY_FROM_PARENT, id, m_root, 0, 0, 1280, 800, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        xcb_map_window(m_c, id);
        const std::uint32_t below[] = {XCB_STACK_MODE_BELOW};
        xcb_configure_window(m_c, id, XCB_CONFIG_WINDOW_STACK_MODE, below);
        sync();
        return id;
    }

    void sync() { std::free(xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr)); }

private:
    std::uint8_t keycodeOf(std::uint32_t keysym) {
        const xcb_setup_t* setup = xcb_get_setup(m_c);
        const std::uint8_t count = setup->max_keycode - setup->min_keycode + 1;
        auto* map =
            xcb_get_keyboard_mapping_reply(m_c, xcb_get_keyboard_mapping(m_c, setup->min_keycode, count), nullptr);
        std::uint8_t found = 0;
        if (map) {
            const auto* syms = xcb_get_keyboard_mapping_keysyms(map);
            for (int i = 0; i < count * map->keysyms_per_keycode && !found; ++i) {
                if (syms[i] == keysym) {
                    found = static_cast<std::uint8_t>(setup->min_keycode + i / map->keysyms_per_keycode);
                }
            }
        }
        std::free(map);
        return found;
    }

    xcb_connection_t* m_c;
    std::uint32_t m_root = 0;
};

// Counts the Escape presses that reach the panel or anything in it, as the controller's key monitor sees them.
class EscapeCounter : public QObject {
public:
    explicit EscapeCounter(QWidget& panel) : m_panel(panel) { qApp->installEventFilter(this); }
    ~EscapeCounter() override { qApp->removeEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && widget &&
            (widget == &m_panel || m_panel.isAncestorOf(widget))) {
            ++count;
        }
        return false;
    }

private:
    QWidget& m_panel;
};

// Stands in for the notch view: a black pill where the placement puts it, reported to the panel.
class PillView : public QWidget {
public:
    explicit PillView(NotchPanel& panel, double topInset) : m_panel(panel) {
        m_frame = QRectF(240, topInset, 80, 22);
        m_path.addRoundedRect(m_frame, 11, 11);
    }
    const QRectF& frame() const { return m_frame; }
    void report() { m_panel.setShape(m_frame, m_path); }

    int presses = 0;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(m_path, Qt::black);
        QPainterPath line;
        line.addRoundedRect(QRectF(m_frame.center().x() - 12, m_frame.center().y() - 1.25, 24, 2.5), 1.25, 1.25);
        painter.fillPath(line, QColor(255, 204, 0));
    }
    void mousePressEvent(QMouseEvent*) override {
        // What the controller does on a click: let the panel take the keyboard and activate it.
        ++presses;
        m_panel.setAcceptsKey(true);
        m_panel.activate();
    }

private:
    NotchPanel& m_panel;
    QRectF m_frame;
    QPainterPath m_path;
};

TEST(NotchPanelOnX11, DockOnEveryDesktopThatTakesThePointerOnlyOnItsShape) {
    ASSERT_TRUE(NotchPanel::canShow());
    Outside outside;
    const std::uint32_t backdrop = outside.createBackdrop();

    X11WorkArea workArea;
    ASSERT_TRUE(workArea.isAvailable());
    const auto placement = NotchPlacement::make(currentScreens(workArea.read()), false);
    ASSERT_TRUE(placement);
    EXPECT_TRUE(placement->shape.isPill());

    NotchPanel panel;
    auto* view = new PillView(panel, placement->topInset);
    panel.setContent(view);
    panel.place(*placement);
    view->report();
    panel.show();
    const auto window = static_cast<std::uint32_t>(panel.winId());

    // The window manager framed it as a dock on every desktop, above the rest.
    ASSERT_TRUE(waitUntil([&] { return outside.topLevelOf(window) != window; }));
    const auto types = outside.cardinals(window, "_NET_WM_WINDOW_TYPE");
    ASSERT_FALSE(types.empty());
    EXPECT_EQ(types.front(), outside.atom("_NET_WM_WINDOW_TYPE_DOCK"));
    EXPECT_EQ(outside.cardinals(window, "_NET_WM_DESKTOP"), std::vector<std::uint32_t>{0xFFFFFFFF});

    // Xvfb has no compositor: the shape's path masks the window.
    EXPECT_FALSE(panel.hasCompositor());
    EXPECT_FALSE(panel.mask().isEmpty());
    EXPECT_TRUE(panel.mask().boundingRect().contains(view->frame().toRect().adjusted(1, 1, -1, -1)));
    EXPECT_FALSE(panel.mask().contains(QPoint(5, 300)));

    // scripts/screenshots asks for a picture of the fallback as the server shows it.
    if (const QByteArray folder = qgetenv("TOLVENMARK_SCREENSHOTS"); !folder.isEmpty()) {
        ASSERT_TRUE(waitUntil([&] { return view->isVisible(); }));
        QApplication::processEvents();
        const QRect around = panel.geometry().adjusted(150, 0, -150, -520);
        const QPixmap grab = panel.screen()->grabWindow(0, around.x(), around.y(), around.width(), around.height());
        EXPECT_TRUE(grab.save(QString::fromUtf8(folder) + QStringLiteral("/no-compositor@1x.png")));
    }

    // Beside the shape the pointer is over the window beneath; on it, over the panel.
    const QPoint origin = panel.geometry().topLeft();
    const QPoint onShape = origin + view->frame().center().toPoint();
    const QPoint beside = origin + QPoint(100, static_cast<int>(view->frame().center().y()));
    outside.movePointer(beside);
    EXPECT_TRUE(waitUntil([&] { return outside.windowUnderPointer() == backdrop; }));
    outside.movePointer(onShape);
    EXPECT_TRUE(waitUntil([&] { return outside.windowUnderPointer() == outside.topLevelOf(window); }));

    // A click lets the panel take the keyboard; then Escape reaches it.
    EscapeCounter escapes(panel);
    outside.click();
    ASSERT_TRUE(waitUntil([&] { return view->presses == 1; }));
    // The toolkit takes its own activation request for the focus at once; the keys follow the server's focus,
    // which the window manager moves only when it handles that request.
    ASSERT_TRUE(waitUntil([&] { return outside.inputFocus() == window; }));
    ASSERT_TRUE(waitUntil([&] { return QGuiApplication::focusWindow() == panel.windowHandle(); }));
    outside.pressKey(0xff1b); // Escape
    EXPECT_TRUE(waitUntil([&] { return escapes.count == 1; }));

    // Hidden, the panel takes no input at all.
    panel.hide();
    outside.movePointer(onShape + QPoint(1, 0));
    EXPECT_TRUE(waitUntil([&] { return outside.windowUnderPointer() == backdrop; }));
}

} // namespace
} // namespace tolvenmark

// The toolkit's keymap library copies the server's four-letter key names, packed without terminators, with
// strndup; the strict string checks that scripts/test asks of the sanitizer read such a name as a whole C string
// and report an overflow at the end of the reply. Only reports from inside that library are left out.
extern "C" const char* __asan_default_suppressions();
extern "C" const char* __asan_default_suppressions() {
    return "interceptor_via_lib:libxkbcommon-x11.so\n";
}

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    tolvenmark::testing::XvfbDisplay xvfb;
    if (!xvfb.isRunning()) {
        std::fprintf(stderr, "Xvfb did not start\n");
        return 1;
    }
    tolvenmark::display = &xvfb;
    tolvenmark::testing::Openbox openbox(xvfb.name());
    if (!openbox.isRunning()) {
        std::fprintf(stderr, "openbox did not start (scripts/install-deps installs it)\n");
        return 1;
    }
    qputenv("DISPLAY", QByteArray::fromStdString(xvfb.name()));
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
