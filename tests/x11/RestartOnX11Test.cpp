// A restart end to end on Xvfb with openbox: the real notch controller, the real restart through a mock logind on
// a private system bus, the real window list, and an app that keeps its window open when asked to close it.
#include "../notch/SurfaceHarness.h"
#include "PillOnScreen.h"
#include "X11TestDesktop.h"
#include "actions/RestartEvent.h"
#include "fakes/FakeX11Client.h"
#include "fakes/LiveApps.h"
#include "fakes/PrivateBus.h"
#include "fakes/WaitUntil.h"
#include "fakes/XvfbDisplay.h"
#include "notch/NotchPanel.h"
#include "notch/NotchWindowController.h"
#include "panel/actions/ConfirmationBlock.h"
#include "panel/actions/NotchActionRow.h"
#include "panel/actions/NotchButton.h"
#include "panel/hover/HoverPanel.h"
#include "platform/session/AssertionReader.h"
#include "platform/x11/X11Session.h"
#include "platform/x11/X11Windows.h"

#include <QCursor>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <gtest/gtest.h>

namespace tolvenmark {
namespace {

using namespace std::chrono_literals;
using testing::waitUntil;

// Seconds the restart gives open apps to close before it names them; the last wait in the test is
// built from it: 3 * 1000 + 10000 = 13000 ms.
constexpr double grace = 3;

// Members such as monitor, tuning, settings, reminders, quitter and frontWindows, used in SetUp
// but not declared here, come from SurfaceHarness.
class RestartOnX11 : public ::testing::Test, protected testing::SurfaceHarness {
protected:
    // Runs after the fields below are built, so the private bus, the app folder and the editor
    // already exist; logind must start on that bus before the restart is wired to it.
    void SetUp() override {
        ASSERT_TRUE(bus.isRunning()) << qPrintable(bus.error());
        logind = bus.startLogind();
        ASSERT_NE(logind, nullptr) << qPrintable(bus.error());
        ASSERT_TRUE(editor.isRunning());

        const auto session = std::make_shared<X11Session>(testing::testDesktop().name());
        // The window list and the window requests share one X11 session, each with a 5000 ms
        // bound.
        const AppControl apps(
            {desktopApps, X11Windows({session, desktopApps, 5000ms}), X11WindowRequests(session, 5000ms)});
        // Both connections are the private bus's, so the mock logind started above is the one a
        // restart would reach; the callback ignores its argument.
        RestartEvent event{bus.connection(), bus.connection(), apps, [](bool) {}};
        event.owner = &owner;
        event.closeGraceSeconds = grace;
        // With a 3 second grace and 0.2 second polls, the restart looks at the windows about 15
        // times before giving up.
        event.pollSeconds = 0.2;
        // The start lambda holds its own copy of event, so the local can go out of scope when
        // SetUp returns.
        restart = std::make_unique<SystemRestart>(
            [event](bool reopen, RestartReports reports) { return event.start(reopen, std::move(reports)); },
            [] { return true; }, [] { return restartRoute(std::nullopt); });

        NotchWindowController::Dependencies d;
        d.system = desktopSystem();
        // The checklist as the app reads it, over the same windows and buses.
        d.system.readChecklist = [apps, power = AssertionSources{bus.connection(), bus.connection(), {}, {}}] {
            return QtConcurrent::run([apps, power] { return RestartChecklist::read(apps, power); });
        };
        // The frontWindows lambda reads the member at each call, not once here.
        SurfaceServices s{*monitor,  tuning,    settings, *reminders, *restart,  quitter,
                          spotlight, announcer, nullptr,  nullptr,    &switches, [this] { return frontWindows; },
                          nullptr,   nullptr};
        // Built last, after everything it takes by reference.
        controller = std::make_unique<NotchWindowController>(s, commands(), std::move(d));
    }

    QRect shapeOnScreen() const { return testing::shapeOnScreen(*controller); }

    NotchButton* button(const QString& label) const { return testing::visibleButton(*controller, label); }

    // The action row of the hover panel that shows now.
    NotchActionRow* row() const {
        // Takes the first hover panel that is visible; callers check for null before asking its
        // mode.
        for (HoverPanel* panel : controller->panel().findChildren<HoverPanel*>()) {
            if (panel->isVisible()) {
                return &panel->actionRow();
            }
        }
        return nullptr;
    }

    // Goes through XTEST at the widget's centre in screen coordinates, so the window manager and
    // the toolkit see a real click.
    void clickOn(QWidget& widget) {
        outside.movePointer(widget.mapToGlobal(widget.rect().center()));
        outside.click();
    }

    testing::PrivateBus bus;
    testing::DBusMock* logind = nullptr;
    testing::TempDir apps;
    // Needs apps, which is declared above it; the fields are built in declaration order.
    RunningApps desktopApps = testing::liveApps(
        apps, {{"org.example.StubbornEditor", "Stubborn Editor", testing::FakeX11Client::programPath()}});
    testing::FakeX11Client editor{testing::testDesktop().name(), "StubbornEditor", true};
    QObject owner;
    std::unique_ptr<SystemRestart> restart;
    testing::Outside outside;
    // Declared last so it is destroyed first, before the restart and the bus it uses.
    std::unique_ptr<NotchWindowController> controller;
};

TEST_F(RestartOnX11, AnAppThatKeepsItsWindowIsListedWaitedForAndNamedAndNothingIsSent) {
    outside.createBackdrop();
    controller->start();
    // The notch has to be shown and shaped before its centre can be hovered.
    ASSERT_TRUE(waitUntil([&] { return controller->panel().isVisible() && !shapeOnScreen().isEmpty(); }));
    // Hovering the notch is what brings up the panel with the Restart… button.
    QCursor::setPos(shapeOnScreen().center());
    ASSERT_TRUE(waitUntil([&] { return button(QStringLiteral("Restart…")) != nullptr; }));
    clickOn(*button(QStringLiteral("Restart…")));

    // The checklist lists it.
    ASSERT_TRUE(waitUntil([&] { return row() != nullptr && row()->mode() == ActionRowMode::confirmRestart; }));
    // On failure the shown lines are printed, joined by '|'.
    EXPECT_TRUE(row()->confirmation()->shownLines().contains(
        QStringLiteral("Stubborn Editor is open. If it has unsaved work, it will ask first.")))
        << qPrintable(row()->confirmation()->shownLines().join(u'|'));

    // The panel says it waits for it.
    ASSERT_NE(button(QStringLiteral("Restart now")), nullptr);
    clickOn(*button(QStringLiteral("Restart now")));
    // The restart lists the editor as the app it waits for, once the close request has gone out.
    ASSERT_TRUE(waitUntil([&] { return restart->waitingFor() == QStringList{QStringLiteral("Stubborn Editor")}; }));
    ASSERT_TRUE(waitUntil([&] { return row() != nullptr && row()->shownMessage() == MessageLine::restartWaiting; }));
    EXPECT_EQ(row()->messageText(), QStringLiteral("Waiting for Stubborn Editor to close before restarting. If it "
                                                   "asks about unsaved work, answer it there."));
    EXPECT_NE(button(QStringLiteral("Cancel Restart")), nullptr);

    // After the bound it names it, and logind was never asked.
    ASSERT_TRUE(waitUntil([&] { return restart->problem().has_value(); },
                          std::chrono::milliseconds(static_cast<int>(grace * 1000) + 10000)));
    // After the grace the problem names the editor.
    EXPECT_EQ(restart->problem(),
              SystemRestart::Problem{SystemRestart::AppsStillOpen{{QStringLiteral("Stubborn Editor")}}});
    ASSERT_TRUE(waitUntil([&] { return row() != nullptr && row()->shownMessage() == MessageLine::restartProblem; }));
    EXPECT_TRUE(row()->messageText().startsWith(QStringLiteral("Stubborn Editor kept a window open")));
    // The mock logind counts calls; no Reboot reached it.
    EXPECT_EQ(logind->callCount(QStringLiteral("Reboot")), 0);
    const auto session = std::make_shared<X11Session>(testing::testDesktop().name());
    // A fresh window list, independent of the controller, shows that the editor's window is still
    // there.
    const auto left = X11Windows({session, desktopApps, 5000ms}).clients();
    ASSERT_TRUE(left.has_value());
    EXPECT_TRUE(std::ranges::any_of(*left, [&](const X11Window& window) { return window.id == editor.window(); }));
    // Stopped inside the test, before the fixture tears down the controller.
    controller->stop();
}

} // namespace
} // namespace tolvenmark
