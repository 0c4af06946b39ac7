// The menu-bar popover on Xvfb with openbox: what the window manager and the panels learn of its window.
#include "../notch/SurfaceHarness.h"
#include "X11TestDesktop.h"
#include "fakes/FakeStatusItem.h"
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

    testing::Outside outside;
    testing::FakeStatusItem* tray = nullptr;
    std::unique_ptr<MenuBarController> controller;
};

TEST_F(MenuBarOnX11, ThePopoverStaysOutOfTaskbarsAndPagersAtEveryOpening) {
    controller->show();
    for (int opening = 0; opening < 2; ++opening) {
        tray->click(StatusItem::Click::primary);
        ASSERT_TRUE(controller->popover().isShown());
        const auto window = static_cast<std::uint32_t>(controller->popover().winId());
        // Managed by openbox, which keeps the states it honours in the property.
        ASSERT_TRUE(waitUntil([&] { return outside.topLevelOf(window) != window; }));
        EXPECT_TRUE(waitUntil([&] { return hasState("_NET_WM_STATE_SKIP_TASKBAR"); })) << opening;
        EXPECT_TRUE(hasState("_NET_WM_STATE_SKIP_PAGER")) << opening;
        EXPECT_TRUE(hasState("_NET_WM_STATE_ABOVE")) << opening; // the toolkit's own state stays
        tray->click(StatusItem::Click::primary);
        ASSERT_FALSE(controller->popover().isShown());
        ASSERT_TRUE(waitUntil([&] { return outside.topLevelOf(window) == window; })); // withdrawn
    }
    controller->hide();
}

} // namespace
} // namespace tolvenmark
