// The notch controller on Xvfb with openbox: the real pointer, the real panel and the real timers.
#include "../notch/SurfaceHarness.h"
#include "X11TestDesktop.h"
#include "fakes/WaitUntil.h"
#include "notch/NotchPanel.h"
#include "notch/NotchView.h"
#include "notch/NotchWindowController.h"
#include "panel/actions/NotchButton.h"

#include <QCursor>
#include <QGuiApplication>
#include <gtest/gtest.h>

namespace tolvenmark {
namespace {

using testing::waitUntil;

// The harness's services, with the desktop's own clock, timers and pointer.
class NotchControllerOnX11 : public ::testing::Test, protected testing::SurfaceHarness {
protected:
    NotchControllerOnX11() {
        NotchWindowController::Dependencies d;
        d.system = system();
        d.system.now = {};
        d.system.schedule = {};
        d.system.cursor = {};
        d.system.gateScheduling.reset();
        d.system.environment.reset();
        controller = std::make_unique<NotchWindowController>(services(), commands(), std::move(d));
    }

    const NotchState& state() const { return controller->model().state(); }
    QRect shapeOnScreen() const {
        return controller->model().shapeFrame.toAlignedRect().translated(controller->panel().geometry().topLeft());
    }

    // The visible button of the panel that reads `label`.
    NotchButton* button(const QString& label) const {
        for (NotchButton* found : controller->panel().findChildren<NotchButton*>()) {
            if (found->isVisible() && found->shownLabel() == label) {
                return found;
            }
        }
        return nullptr;
    }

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
    ASSERT_TRUE(waitUntil([&] { return controller->panel().isVisible() && !shapeOnScreen().isEmpty(); }));
    ASSERT_TRUE(controller->placement()->shape.isPill());

    QCursor::setPos(shapeOnScreen().center());
    EXPECT_TRUE(waitUntil([&] { return state() == NotchState{NotchState::HoverPanel{}}; }));
    // The shape grew under the pointer, which is still on it.
    EXPECT_TRUE(shapeOnScreen().contains(QCursor::pos()));

    QCursor::setPos(QPoint(40, 700));
    EXPECT_TRUE(waitUntil([&] { return state() == NotchState{NotchState::Resting{}}; }));
    controller->stop();
}

TEST_F(NotchControllerOnX11, AReminderCardsSnoozeReachesTheScheduler) {
    outside.createBackdrop();
    controller->start();
    controller->showReminder(testing::sampleSwapReminder());
    ASSERT_TRUE(waitUntil([&] { return button(QStringLiteral("Snooze")) != nullptr; }));
    clickOn(*button(QStringLiteral("Snooze")));
    ASSERT_TRUE(waitUntil([&] { return button(QStringLiteral("1 hour")) != nullptr; }));
    clickOn(*button(QStringLiteral("1 hour")));
    EXPECT_TRUE(waitUntil([&] { return reminders->activeSnooze().has_value(); }));
    EXPECT_FALSE(controller->reminder().current());
    controller->stop();
}

} // namespace
} // namespace tolvenmark
