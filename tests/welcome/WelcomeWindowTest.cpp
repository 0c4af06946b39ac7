/*
 * Tests the welcome window from its model up to its controller. WelcomeModel decides whether the
 * login box starts ticked and can change, from the login item's status, any refusal, and whether
 * this is the first showing. The controller fades the window in, and on Get Started or a close
 * request fades it out. Only once that fade ends does it apply the box's choice to the login item,
 * store WelcomeShown, call onClose and drop the window and model. The panel preview follows the
 * monitor's readings at a fixed height, and its panel sits where each place's surface would.
 */
#include "welcome/WelcomeWindow.h"

#include "fakes/FakeLoginItem.h"
#include "fakes/TempDir.h"
#include "fakes/TextPrinter.h"
#include "health/MonitorHarness.h"
#include "notch/NotchTuning.h"
#include "panel/header/PanelGlow.h"
#include "panel/header/ScrubHeader.h"
#include "panel/header/ScrubLine.h"
#include "panel/stats/StatRow.h"
#include "platform/defaults/UserDefaults.h"
#include "welcome/WelcomeModel.h"
#include "welcome/WelcomePanelPreview.h"
#include "welcome/WelcomeView.h"
#include "welcome/WelcomeWindowController.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace tolvenmark {
namespace {

using testing::FakeLoginItem;
using testing::TempDir;

// The logging category whose info lines the tests read to see what was shown and closed.
const QString category = QStringLiteral("tolvenmark.welcome");

TEST(WelcomeModel, TheBoxStartsTickedOnTheFirstShowingAndAsTheItemStandsLater) {
    const QString refused = QStringLiteral("Move it to open it at login.");
    const struct {
        const char* name;
        LoginItemStatus status;
        std::optional<QString> refusal;
        bool isFirstShow;
        bool opensAtLogin;
        bool canChange;
    } rows[] = {
        {"first, not registered", LoginItemStatus::notRegistered, std::nullopt, true, true, true},
        {"first, not found", LoginItemStatus::notFound, std::nullopt, true, true, true},
        {"first, awaiting approval", LoginItemStatus::requiresApproval, std::nullopt, true, false, false},
        {"later, enabled", LoginItemStatus::enabled, std::nullopt, false, true, true},
        {"later, not registered", LoginItemStatus::notRegistered, std::nullopt, false, false, true},
        {"later, awaiting approval", LoginItemStatus::requiresApproval, std::nullopt, false, false, false},
        // A copy the desktop cannot start at login is never offered it; one whose entry is in force may drop it.
        {"first, refused", LoginItemStatus::notRegistered, refused, true, false, false},
        {"later, refused", LoginItemStatus::notRegistered, refused, false, false, false},
        {"first, refused but enabled", LoginItemStatus::enabled, refused, true, true, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        FakeLoginItem item;
        item.status = row.status;
        item.refusal = row.refusal;
        // The model reads the login item through LaunchAtLogin over the fake's service.
        const LaunchAtLogin login(item.service());
        const WelcomeModel model(WelcomePlace::notch, login, row.isFirstShow);
        EXPECT_EQ(model.opensAtLogin(), row.opensAtLogin);
        EXPECT_EQ(model.canChange(), row.canChange);
        // The system-settings flag is set exactly for the rows awaiting approval.
        EXPECT_EQ(model.isTurnedOffInSystemSettings(), row.status == LoginItemStatus::requiresApproval);
        EXPECT_EQ(model.refusal(), row.refusal);
    }
}

// The controller over the fake machine's monitor, settings in a temporary file and a login item the test
// controls; fades are driven by moving their time.
class WelcomeWindowTest : public testing::MonitorTest {
protected:
    WelcomeWindowTest() {
        // Keeps closing the welcome window from quitting the application that the rest of the test
        // still needs.
        QGuiApplication::setQuitOnLastWindowClosed(false);
        // A Linux name with no macOS version, so no known macOS defect can apply.
        controller.systemName = {std::nullopt, QStringLiteral("Debian GNU/Linux")};
        // Counts how often the controller reports the window closed.
        controller.onClose = [this] { ++closes; };
    }

    // The running fade, played to its end.
    void finishFade() {
        // Setting the current time to the duration plays the fade to its end at once; the ASSERT
        // leaves only this helper.
        QVariantAnimation& fade = controller.fade();
        ASSERT_EQ(fade.state(), QAbstractAnimation::Running);
        fade.setCurrentTime(fade.duration());
    }
    void getStarted() { QTest::mouseClick(&controller.view()->getStartedButton(), Qt::LeftButton); }
    // The info lines logged under the welcome category, in order.
    std::vector<QString> welcomeLines() const { return log.texts(category, QtInfoMsg); }

    // The monitor exists before the controller that is given it.
    bool made = (make(), true);
    TempDir dir;
    // Settings live in a temporary file, so WelcomeShown starts unset and the first show counts as
    // a first launch.
    UserDefaults defaults{dir.file(QStringLiteral("Defaults.json"))};
    FakeLoginItem item;
    LaunchAtLogin login{item.service()};
    NotchTuning tuning;
    // Declared after the login item, tuning and defaults it is given, so all of them exist when it
    // is built.
    WelcomeWindowController controller{login, *monitor, tuning, defaults};
    int closes = 0;
};

TEST_F(WelcomeWindowTest, AFirstLaunchRegistersTheLoginItemWhenItCloses) {
    // After a registration the fake reports enabled.
    item.statusAfterChange = LoginItemStatus::enabled;
    controller.show(WelcomePlace::notch);
    ASSERT_NE(controller.window(), nullptr);
    EXPECT_TRUE(controller.window()->isVisible());
    EXPECT_EQ(controller.window()->windowTitle(), QStringLiteral("Welcome to Tolvenmark"));
    // The window is visible but fully transparent until the 250 ms fade-in is played.
    EXPECT_EQ(controller.window()->windowOpacity(), 0);
    EXPECT_EQ(controller.fade().duration(), 250);
    EXPECT_TRUE(controller.model()->opensAtLogin());
    EXPECT_EQ(welcomeLines(), std::vector<QString>{QStringLiteral("Welcome shown (first launch)")});
    finishFade();
    EXPECT_EQ(controller.window()->windowOpacity(), 1);

    getStarted();
    EXPECT_TRUE(controller.isFadingOut());
    // The fade-out is shorter, 180 ms, and the login item is left alone until it ends.
    EXPECT_EQ(controller.fade().duration(), 180);
    EXPECT_EQ(item.registers, 0); // only once it has closed
    finishFade();
    EXPECT_EQ(item.registers, 1);
    // Closing records that the welcome window has been shown, so later shows are logged as asked
    // for.
    EXPECT_EQ(defaults.boolValue("WelcomeShown"), true);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(controller.window(), nullptr);
    EXPECT_EQ(controller.model(), nullptr);
    EXPECT_FALSE(controller.isFadingOut());
    EXPECT_EQ(welcomeLines().back(), QStringLiteral("Welcome closed"));
}

TEST_F(WelcomeWindowTest, TwoCloseRequestsFadeOnceAndCloseOnce) {
    controller.show(WelcomePlace::pill);
    // The first close request starts the fade-out instead of closing the window.
    controller.window()->close();
    const int fadeStarted = controller.fade().currentTime();
    controller.window()->close();
    // A second request leaves the running fade where it was and does not restart it.
    EXPECT_EQ(controller.fade().currentTime(), fadeStarted);
    EXPECT_TRUE(controller.window()->isVisible());

    // Asked to show while it fades: the same window comes to the front, and still closes.
    const WelcomeWindow* fading = controller.window();
    const WelcomeModel* model = controller.model();
    const auto lines = welcomeLines().size();
    // Asking to show during the fade-out keeps the same window and model, still at the pill, and
    // logs nothing.
    controller.show(WelcomePlace::menuBar);
    EXPECT_EQ(controller.window(), fading);
    EXPECT_EQ(controller.model(), model);
    EXPECT_EQ(controller.model()->place(), WelcomePlace::pill);
    EXPECT_EQ(welcomeLines().size(), lines);
    finishFade();
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(controller.window(), nullptr);
}

TEST_F(WelcomeWindowTest, TheLoginItemIsTouchedOnlyForADifferentChoiceAndNeverUnderApproval) {
    // With WelcomeShown set, each show is a later one, so the box starts as the item stands.
    defaults.setBool("WelcomeShown", true);
    const struct {
        const char* name;
        LoginItemStatus status;
        std::optional<bool> tick; // what the user does to the box
        int registers;
        int unregisters;
    } rows[] = {
        {"enabled, left as it is", LoginItemStatus::enabled, std::nullopt, 0, 0},
        {"enabled, unticked", LoginItemStatus::enabled, false, 0, 1},
        {"not registered, left as it is", LoginItemStatus::notRegistered, std::nullopt, 0, 0},
        {"not registered, ticked", LoginItemStatus::notRegistered, true, 1, 0},
        {"awaiting approval", LoginItemStatus::requiresApproval, true, 0, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh fake for each row, so every row counts its own calls.
        item = FakeLoginItem{};
        // The status stays the same after any change, so each row sees only what its own choice
        // did.
        item.status = item.statusAfterChange = row.status;
        controller.show(WelcomePlace::notch);
        if (row.tick) {
            // The choice goes through the model, as a click on the box would.
            controller.model()->setOpensAtLogin(*row.tick);
        }
        // A plain close request takes the same fade-out path as Get Started.
        controller.window()->close();
        finishFade();
        EXPECT_EQ(item.registers, row.registers);
        EXPECT_EQ(item.unregisters, row.unregisters);
    }
    // One close and one asked-for show for each of the five rows.
    EXPECT_EQ(closes, 5);
    EXPECT_EQ(log.count(category, QStringLiteral("Welcome shown (asked for)")), 5);
}

TEST_F(WelcomeWindowTest, AFailedRegistrationStillClosesEverything) {
    // The fake fails its registration with this message.
    item.failure = QStringLiteral("denied");
    controller.show(WelcomePlace::notch);
    getStarted();
    finishFade();
    // The registration is tried once, and its failure does not stop the close, the count or the
    // stored flag.
    EXPECT_EQ(item.registers, 1);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(defaults.boolValue("WelcomeShown"), true);
    EXPECT_EQ(controller.window(), nullptr);
}

TEST_F(WelcomeWindowTest, ReturnActsAsGetStarted) {
    controller.show(WelcomePlace::notch);
    // Return on the window starts the same fade-out as the Get Started button.
    QTest::keyClick(controller.window(), Qt::Key_Return);
    EXPECT_TRUE(controller.isFadingOut());
}

TEST_F(WelcomeWindowTest, AwaitingApprovalTheBoxIsOffGreyedAndExplained) {
    item.status = LoginItemStatus::requiresApproval;
    controller.show(WelcomePlace::menuBar);
    WelcomeView& view = *controller.view();
    EXPECT_FALSE(view.loginBox().isChecked());
    EXPECT_FALSE(view.loginBox().isEnabled());
    EXPECT_TRUE(view.loginNote().isVisible());
    // At the menu bar the headline speaks of the tray.
    EXPECT_EQ(view.headline().text(), QStringLiteral("Tolvenmark lives in your tray"));
}

// The settings' toggle stays off for such a copy, with the reason under it: the welcome window says the same,
// and closing it asks nothing of the desktop.
TEST_F(WelcomeWindowTest, ACopyTheDesktopCannotStartAtLoginLeavesTheBoxOffGreyedAndExplained) {
    item.refusal = QStringLiteral("Move it to open it at login.");
    // Had the controller registered the item, it would read enabled; the counts below show it
    // never asks.
    item.statusAfterChange = LoginItemStatus::enabled;
    controller.show(WelcomePlace::pill);
    WelcomeView& view = *controller.view();
    EXPECT_FALSE(view.loginBox().isChecked());
    EXPECT_FALSE(view.loginBox().isEnabled());
    EXPECT_TRUE(view.loginNote().isVisible());
    EXPECT_EQ(view.loginNote().text(), *item.refusal);
    getStarted();
    finishFade();
    EXPECT_EQ(item.registers, 0);
    EXPECT_EQ(item.unregisters, 0);
    EXPECT_EQ(closes, 1);
}

TEST_F(WelcomeWindowTest, TheBoxChangesOnlyTheModelWhileOpen) {
    item.status = LoginItemStatus::enabled;
    defaults.setBool("WelcomeShown", true);
    controller.show(WelcomePlace::notch);
    WelcomeView& view = *controller.view();
    // With WelcomeShown set and the item enabled, the box starts ticked.
    EXPECT_TRUE(view.loginBox().isChecked());
    view.loginBox().click();
    EXPECT_FALSE(controller.model()->opensAtLogin());
    // Unticking raises no note, since only approval or a refusal has one.
    EXPECT_FALSE(view.loginNote().isVisible());
    // The unregister waits for the window to close.
    EXPECT_EQ(item.unregisters, 0);
}

TEST_F(WelcomeWindowTest, ThePreviewFollowsTheReadings) {
    controller.show(WelcomePlace::notch);
    WelcomePanelPreview& preview = controller.view()->preview();
    EXPECT_EQ(preview.diagnosis().headline, QStringLiteral("Reading this computer…"));
    // Before any reading the mark is grey, there is no glow tint and both optional rows are
    // hidden.
    EXPECT_EQ(preview.markColor(), QColor(Qt::gray));
    EXPECT_EQ(preview.glow().tint(), std::nullopt);
    EXPECT_TRUE(preview.awakeRow().isHidden());
    EXPECT_TRUE(preview.updateRow().isHidden());
    const int height = preview.height();
    QLabel& headline = controller.view()->headline();
    const QPoint headlineAt = headline.mapTo(controller.window(), QPoint());
    // The verdict is drawn whole, every line of it.
    const auto* verdict = preview.header().findChild<ScrubLine*>();
    ASSERT_NE(verdict, nullptr);
    // The label is drawn whole when its height is at least what its text needs at its current
    // width.
    const auto drawnWhole = [verdict] { return verdict->height() >= verdict->heightForWidth(verdict->width()); };

    // Starting the monitor gives the first reading, which the preview takes up at once.
    monitor->start(); // the first reading
    EXPECT_EQ(preview.diagnosis().headline, QStringLiteral("All good"));
    EXPECT_NE(preview.glow().tint(), std::nullopt);
    EXPECT_EQ(preview.height(), height); // the verdict had its room already
    // The verdict wraps past one line of its font, and still fits the height kept for it.
    EXPECT_GT(verdict->heightForWidth(verdict->width()), QFontMetrics(verdict->font()).height());
    EXPECT_TRUE(drawnWhole());

    // The update row and a longer verdict while the window is open: the preview keeps its height, and the
    // headline its place below it.
    HealthSnapshot stand = *monitor->snapshot();
    stand.pendingUpdate = QStringLiteral("Debian 12.9");
    stand.awake = 31 * 86400;
    stand.memoryPressure = MemoryPressure::critical;
    // The tuning's override feeds the preview a changed stand while the window stays open.
    tuning.setReadingsOverride(stand);
    // The snapshot carries no known defect, so the awake row stays hidden even at 31 days awake.
    EXPECT_TRUE(preview.awakeRow().isHidden()); // no known defect here
    EXPECT_FALSE(preview.updateRow().isHidden());
    EXPECT_EQ(preview.updateRow().label(), QStringLiteral("Update"));
    EXPECT_EQ(preview.height(), height);
    // At least 14 pixels stay below the panel's bottom, rounded up.
    EXPECT_LE(std::ceil(preview.panelRect().bottom()) + 14, height);
    EXPECT_TRUE(drawnWhole());
    // The headline keeps its place in the window, because the preview kept its height.
    EXPECT_EQ(headline.mapTo(controller.window(), QPoint()), headlineAt);
}

// The awake row shows only near a known defect of the running system, which no Linux system has: the preview
// keeps room for it only where it can show, and there it keeps its height when the row comes.
TEST_F(WelcomeWindowTest, ThePreviewKeepsRoomForTheAwakeRowOnlyWhereItCanShow) {
    // A popover surface to host the previews.
    Surface window(PanelSurface::popover);
    WelcomePanelPreview debian(window, WelcomePlace::pill, {std::nullopt, QStringLiteral("Debian GNU/Linux")});
    // A macOS version with a known defect, so this preview keeps room for the awake row.
    WelcomePanelPreview defective(window, WelcomePlace::pill, {MacOSVersion{26, 1, 0}, {}});
    // A row and its spacing of 12 less.
    EXPECT_GT(defective.height() - debian.height(), 12);

    monitor->start();
    HealthSnapshot stand = *monitor->snapshot();
    stand.pendingUpdate = QStringLiteral("Debian 12.9");
    stand.knownBug = KnownBug{KnownBug::ID::tcpClockWrap, {}, 49.7 * 86400, {30 * 86400}, {}};
    stand.awake = 31 * 86400;
    stand.memoryPressure = MemoryPressure::critical;
    const int height = defective.height();
    // The stand goes straight into the preview, together with the monitor's thresholds.
    defective.setContent(stand, monitor->thresholds(), 0);
    EXPECT_FALSE(defective.awakeRow().isHidden());
    EXPECT_FALSE(defective.updateRow().isHidden());
    // The verdict names the macOS version that this preview was given.
    EXPECT_TRUE(defective.diagnosis().verdict.contains(QStringLiteral("near a known macOS 26.1 bug")));
    // The awake and update rows appear within the height that was already kept.
    EXPECT_EQ(defective.height(), height);
    EXPECT_LE(std::ceil(defective.panelRect().bottom()) + 14, height);
}

TEST_F(WelcomeWindowTest, EachLookSitsWhereItsSurfaceWould) {
    const struct {
        WelcomePlace place;
        QRectF panelStart; // left, top and width
    } rows[] = {
        {WelcomePlace::notch, QRectF(0, 0, 352, 0)},
        {WelcomePlace::pill, QRectF(15, 30, 322, 0)},
        {WelcomePlace::menuBar, QRectF(15, 28, 322, 0)},
    };
    for (const auto& row : rows) {
        Surface window(PanelSurface::popover);
        // No system name is given here, so only the place decides where the panel sits.
        const WelcomePanelPreview preview(window, row.place, {});
        const QRectF panel = preview.panelRect();
        // The height is zeroed before comparing, because the panel's height changes with the
        // reading.
        EXPECT_EQ(QRectF(panel.left(), panel.top(), panel.width(), 0), row.panelStart);
        EXPECT_EQ(preview.width(), 352);
        // Below the panel, 14 of wallpaper at least: more where the panel may grow with a reading.
        EXPECT_GE(preview.height(), static_cast<int>(std::ceil(panel.bottom())) + 14);
    }
}

} // namespace
} // namespace tolvenmark
