// The notch controller on Xvfb with openbox: the real pointer, the real panel and the real timers.
#include "../notch/SurfaceHarness.h"
#include "PillOnScreen.h"
#include "X11TestDesktop.h"
#include "fakes/CompositingManager.h"
#include "fakes/FakeX11Client.h"
#include "fakes/WaitUntil.h"
#include "fakes/XvfbDisplay.h"
#include "notch/NotchPanel.h"
#include "notch/NotchView.h"
#include "notch/NotchWindowController.h"
#include "panel/actions/NotchButton.h"
#include "panel/header/PanelGlow.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

namespace tolvenmark {
namespace {

using testing::waitUntil;

// The harness's services, with the desktop's own clock, timers and pointer.
class NotchControllerOnX11 : public ::testing::Test, protected testing::SurfaceHarness {
protected:
    // Only the dependencies' system is set, to the desktop's. The controller is built here, so
    // each test gets one that has not been started yet.
    NotchControllerOnX11() {
        NotchWindowController::Dependencies d;
        d.system = desktopSystem();
        controller = std::make_unique<NotchWindowController>(services(), commands(), std::move(d));
    }

    const NotchState& state() const { return controller->model().state(); }
    // The model's shape frame, rounded outward to whole pixels and moved by the panel's top-left:
    // a frame at x 240.5 with width 80 becomes x 240 with width 81, and a panel at (100, 0) moves
    // it to x 340.
    QRect shapeOnScreen() const { return testing::shapeOnScreen(*controller); }

    // nullptr while no visible button shows that label, which is why the tests wait for it before
    // clicking.
    NotchButton* button(const QString& label) const { return testing::visibleButton(*controller, label); }

    // The colour the server shows at a point of the screen, after a compositor's painting.
    static QRgb pixelAt(QPoint point) {
        // Grabbing one pixel of the root window (id 0) gives what the server shows, including a
        // compositor's painting, rather than what the widget paints.
        return QGuiApplication::primaryScreen()->grabWindow(0, point.x(), point.y(), 1, 1).toImage().pixel(0, 0);
    }

    // Moves the pointer and clicks through the outside connection, so the press travels through
    // the server and the window manager as a user's would.
    void clickOn(QWidget& widget) {
        outside.movePointer(widget.mapToGlobal(widget.rect().center()));
        outside.click();
    }

    testing::Outside outside;
    std::unique_ptr<NotchWindowController> controller;
};

TEST_F(NotchControllerOnX11, ThePillOpensUnderARestingPointerAndFoldsWhenItLeaves) {
    outside.createBackdrop();
    controller->start();
    // The pointer is moved onto the shape only once the panel is shown and the shape has an area
    // on screen.
    ASSERT_TRUE(waitUntil([&] { return controller->panel().isVisible() && !shapeOnScreen().isEmpty(); }));
    ASSERT_TRUE(controller->placement()->shape.isPill());

    // Moves the real pointer without clicking, so the hover alone has to open the pill.
    QCursor::setPos(shapeOnScreen().center());
    EXPECT_TRUE(waitUntil([&] { return state() == NotchState{NotchState::HoverPanel{}}; }));
    // The shape grew under the pointer, which is still on it.
    EXPECT_TRUE(shapeOnScreen().contains(QCursor::pos()));

    // A point off the panel, far from the pill.
    QCursor::setPos(QPoint(40, 700));
    EXPECT_TRUE(waitUntil([&] { return state() == NotchState{NotchState::Resting{}}; }));
    controller->stop();
}

TEST_F(NotchControllerOnX11, ShadowAndGlowWhileACompositorRunsAndTheMaskWithoutOne) {
    // Compared with the pixels the server shows where only the backdrop is; the shadow check uses
    // its blue channel.
    constexpr QRgb backdrop = 0xff3a5470;
    outside.createBackdrop();
    controller->start();
    ASSERT_TRUE(waitUntil([&] { return controller->panel().isVisible() && !shapeOnScreen().isEmpty(); }));
    // With no compositor running, the panel is cut to its shape by a mask.
    EXPECT_FALSE(controller->view().isCompositing());
    EXPECT_FALSE(controller->panel().mask().isEmpty());

    testing::CompositingManager compositor(testing::testDesktop().name());
    // The message names the program, so a missing install reads plainly in the failure.
    ASSERT_TRUE(compositor.isRunning()) << "xcompmgr (scripts/install-deps installs it)";
    EXPECT_TRUE(waitUntil([&] { return controller->panel().hasCompositor(); }));
    EXPECT_TRUE(controller->view().isCompositing());
    EXPECT_TRUE(controller->panel().mask().isEmpty());

    // Open, the panel casts its shadow below the card and its glow shows.
    QCursor::setPos(shapeOnScreen().center());
    ASSERT_TRUE(waitUntil([&] { return state() == NotchState{NotchState::HoverPanel{}}; }));
    // The morph has to stop first, so the glow and the shadow are checked on the settled, open
    // shape.
    ASSERT_TRUE(waitUntil([&] { return !controller->view().morph().isRunning(); }));
    EXPECT_TRUE(controller->view().glow().isVisibleTo(&controller->panel()));
    const QPoint belowCard(shapeOnScreen().center().x(), shapeOnScreen().bottom() + 6);
    // Six pixels below the shape, the shadow must bring the blue channel more than 12 below the
    // backdrop's; the failure output shows the pixel in hex.
    EXPECT_TRUE(waitUntil([&] { return qBlue(pixelAt(belowCard)) + 12 < qBlue(backdrop); }))
        << std::hex << pixelAt(belowCard);
    // The picture is taken only when the variable names a folder.
    if (const QByteArray folder = qgetenv("TOLVENMARK_SCREENSHOTS"); !folder.isEmpty()) {
        // The card fades in after the shape has grown.
        EXPECT_TRUE(waitUntil([&] { return controller->view().content()->isVisible(); }));
        // The panel's area with 60 pixels cut off on each side.
        const QRect around = controller->panel().geometry().adjusted(60, 0, -60, 0);
        const QPixmap grab =
            QGuiApplication::primaryScreen()->grabWindow(0, around.x(), around.y(), around.width(), around.height());
        EXPECT_TRUE(grab.save(QString::fromUtf8(folder) + QStringLiteral("/compositor@1x.png")));
    }

    // Without the compositor the panel is cut to its shape again: no shadow, no black rectangle around it.
    compositor.stop();
    EXPECT_TRUE(waitUntil([&] { return !controller->panel().hasCompositor(); }));
    EXPECT_FALSE(controller->view().isCompositing());
    EXPECT_FALSE(controller->view().glow().isVisibleTo(&controller->panel()));
    EXPECT_FALSE(controller->panel().mask().isEmpty());
    // Inside the panel but away from the shape: any colour other than the backdrop there would
    // mean the window is drawn without its mask.
    const QPoint besideCard = controller->panel().geometry().topLeft() + QPoint(10, 300);
    EXPECT_TRUE(waitUntil([&] { return pixelAt(besideCard) == backdrop && pixelAt(belowCard) == backdrop; }))
        << std::hex << pixelAt(besideCard) << " " << pixelAt(belowCard);
    QCursor::setPos(QPoint(40, 700));
    controller->stop();
}

TEST_F(NotchControllerOnX11, FoldingAfterAClickGivesTheKeyboardBackAndNeverUnmapsThePill) {
    testing::FakeX11Client app(testing::testDesktop().name());
    ASSERT_TRUE(app.isRunning());
    // The fake client holds the focus before the panel starts, so the focus has a window to return
    // to.
    ASSERT_TRUE(waitUntil([&] { return outside.inputFocus() == app.window(); })); // openbox focuses it
    tuning.setExpandDelay(60);                                                    // only the click opens it
    controller->start();
    ASSERT_TRUE(waitUntil([&] { return controller->panel().isVisible() && !shapeOnScreen().isEmpty(); }));
    const auto pill = static_cast<std::uint32_t>(controller->panel().winId());
    // Structure events on the pill let the test count the pill's UnmapNotify events at the end.
    const std::uint32_t structure = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(outside.get(), pill, XCB_CW_EVENT_MASK, &structure);
    outside.sync();

    // The window manager has framed the pill and taken its input shape before the click lands on it.
    outside.movePointer(shapeOnScreen().center());
    // A top-level that differs from the pill means openbox has framed it, and the frame under the
    // pointer means the input shape lets the pointer onto it; a click sent earlier could land
    // elsewhere.
    ASSERT_TRUE(waitUntil([&] {
        const std::uint32_t frame = outside.topLevelOf(pill);
        return frame != pill && outside.windowUnderPointer() == frame;
    }));
    outside.click();
    ASSERT_TRUE(waitUntil([&] { return state() == NotchState{NotchState::HoverPanel{}}; }));
    // The server's input focus, not only the toolkit's.
    ASSERT_TRUE(waitUntil([&] { return outside.inputFocus() == pill; }));

    outside.movePointer(QPoint(40, 700));
    ASSERT_TRUE(waitUntil([&] { return state() == NotchState{NotchState::Resting{}}; }));
    EXPECT_TRUE(waitUntil([&] { return outside.inputFocus() == app.window(); }));
    EXPECT_TRUE(controller->panel().isVisible());
    // The round trip makes every event the server has sent so far reach the queue before the loop
    // drains it.
    outside.sync();
    int unmaps = 0;
    while (xcb_generic_event_t* event = xcb_poll_for_event(outside.get())) {
        const auto* unmap = reinterpret_cast<const xcb_unmap_notify_event_t*>(event);
        // Adds one for each UnmapNotify of the pill, with the SendEvent bit masked off; the loop
        // frees every event it reads.
        unmaps += (event->response_type & 0x7f) == XCB_UNMAP_NOTIFY && unmap->window == pill;
        std::free(event);
    }
    EXPECT_EQ(unmaps, 0);
    controller->stop();
}

TEST_F(NotchControllerOnX11, AReminderCardsSnoozeReachesTheScheduler) {
    outside.createBackdrop();
    controller->start();
    controller->showReminder(testing::sampleSwapReminder());
    ASSERT_TRUE(waitUntil([&] { return button(QStringLiteral("Snooze")) != nullptr; }));
    clickOn(*button(QStringLiteral("Snooze")));
    // The first click opens the choice of durations, and the second picks one.
    ASSERT_TRUE(waitUntil([&] { return button(QStringLiteral("1 hour")) != nullptr; }));
    clickOn(*button(QStringLiteral("1 hour")));
    // The snooze shows up as the reminders service's active snooze, and the card is no longer the
    // controller's current reminder.
    EXPECT_TRUE(waitUntil([&] { return reminders->activeSnooze().has_value(); }));
    EXPECT_FALSE(controller->reminder().current());
    controller->stop();
}

} // namespace
} // namespace tolvenmark
