// The menu-bar popover on Xvfb with openbox: what the window manager and the panels learn of its window.
#include "../notch/SurfaceHarness.h"
#include "X11TestDesktop.h"
#include "fakes/FakeStatusItem.h"
#include "fakes/Openbox.h"
#include "fakes/WaitUntil.h"
#include "notch/MenuBarController.h"
#include "notch/MenuBarPopover.h"

#include <QGuiApplication>
#include <algorithm>
#include <gtest/gtest.h>

namespace tolvenmark {
namespace {

using testing::waitUntil;

class MenuBarOnX11 : public ::testing::Test, protected testing::SurfaceHarness {
protected:
    MenuBarOnX11() {
        MenuBarController::Dependencies d;
        d.system = desktopSystem();
        d.makeStatusItem = [this] {
            auto item = std::make_unique<testing::FakeStatusItem>();
            item->place = QRect(1200, 2, 22, 22);
            tray = item.get();
            return item;
        };
        controller = std::make_unique<MenuBarController>(services(), commands(), std::move(d));
    }

    // The states the window manager keeps on the popover's window.
    bool hasState(const char* state) {
        const auto states =
            outside.cardinals(static_cast<std::uint32_t>(controller->popover().winId()), "_NET_WM_STATE");
        return std::find(states.begin(), states.end(), outside.atom(state)) != states.end();
    }

    std::uint32_t window() const { return static_cast<std::uint32_t>(controller->popover().winId()); }
    // Framed by openbox, which keeps the states it honours in the property.
    bool isManaged() { return outside.topLevelOf(window()) != window(); }
    // The WM_STATE openbox keeps on the windows it manages: put on last when it takes a window, taken away last
    // when it lets go of it.
    bool hasWmState() { return !outside.cardinals(window(), "WM_STATE").empty(); }
    // openbox has let go of it: back on the root window, and without WM_STATE.
    bool isReleased() { return outside.topLevelOf(window()) == window() && !hasWmState(); }
    bool keepsItsStates() {
        return hasState("_NET_WM_STATE_SKIP_TASKBAR") && hasState("_NET_WM_STATE_SKIP_PAGER") &&
               hasState("_NET_WM_STATE_ABOVE"); // the toolkit's own state stays
    }

    testing::Outside outside;
    testing::FakeStatusItem* tray = nullptr;
    std::unique_ptr<MenuBarController> controller;
};

TEST_F(MenuBarOnX11, ThePopoverStaysOutOfTaskbarsAndPagersAtEveryOpening) {
    controller->show();
    for (int opening = 0; opening < 2; ++opening) {
        tray->click(StatusItem::Click::primary);
        ASSERT_TRUE(controller->popover().isShown());
        ASSERT_TRUE(waitUntil([&] { return isManaged(); }));
        EXPECT_TRUE(waitUntil([&] { return keepsItsStates(); })) << opening;
        tray->click(StatusItem::Click::primary);
        ASSERT_FALSE(controller->popover().isShown());
        ASSERT_TRUE(waitUntil([&] { return isReleased(); }));
    }
    controller->hide();
}

// Opened again while openbox has not yet let go of the window it just closed, as when a reminder comes just
// after the user closed it, on a loaded machine: the popover waits for openbox, and comes back framed, with
// its states. By itself, so that it takes no keyboard that openbox, starting again, could give elsewhere.
TEST_F(MenuBarOnX11, ThePopoverOpenedAgainAtOnceWaitsForTheWindowManagerToLetGo) {
    controller->show();
    tray->click(StatusItem::Click::primary);
    ASSERT_TRUE(waitUntil([&] { return isManaged() && hasWmState() && keepsItsStates(); }));
    outside.sync(); // answered once openbox no longer holds the server grabbed
    {
        const auto paused = testing::testWindowManager().pause();
        tray->click(StatusItem::Click::primary);
        ASSERT_FALSE(controller->popover().isShown());
        controller->showReminder(testing::sampleSwapReminder());
        EXPECT_TRUE(controller->popover().isShown()); // on its way
        EXPECT_FALSE(controller->popover().isVisible());
    }
    EXPECT_TRUE(waitUntil([&] { return controller->popover().isVisible() && isManaged() && hasWmState(); }));
    EXPECT_TRUE(waitUntil([&] { return keepsItsStates(); }));
    EXPECT_TRUE(controller->popover().isShown());
    controller->hide();
}

} // namespace
} // namespace tolvenmark
