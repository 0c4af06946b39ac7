// The notch panel on a real X server with a real window manager: Xvfb and openbox, started by the test.
// Its own executable, because the toolkit must start on the xcb platform of that display.
#include "X11TestDesktop.h"
#include "fakes/WaitUntil.h"
#include "notch/NotchPanel.h"
#include "notch/NotchPlacement.h"
#include "platform/x11/X11WorkArea.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

namespace tolvenmark {
namespace {

using testing::Outside;
using testing::waitUntil;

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

int main(int argc, char** argv) {
    return tolvenmark::testing::runOnTestDesktop(argc, argv);
}
