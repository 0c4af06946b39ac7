/*
 * Tests the stats panel from pure functions up to widgets. statsRows decides which rows show and
 * at what opacity. statContent and LastChecked::text build values, summaries and elapsed-time
 * text. The widgets (LastChecked, ScrubStats, AppMenuButton, PanelFooter) are checked for redraw
 * scheduling, accessible names, painted pixels and geometry. A fake clock and scheduler stand in
 * for time, and the widgets are painted onto black so pixel colors can be compared. Shared helpers
 * build a snapshot with fixed uptime and swap, plus optional awake time, known bug and pending
 * update.
 */
#include "fakes/FakeClock.h"
#include "fakes/FakeScheduler.h"
#include "panel/PanelTesting.h"
#include "panel/graphics/Scrub.h"
#include "panel/kit/Colors.h"
#include "panel/kit/PanelStack.h"
#include "panel/kit/Surface.h"
#include "panel/stats/AppMenuButton.h"
#include "panel/stats/LastChecked.h"
#include "panel/stats/PanelFooter.h"
#include "panel/stats/ScrubStat.h"
#include "panel/stats/ScrubStats.h"
#include "panel/stats/StatContent.h"
#include "panel/stats/StatRow.h"

#include <QAccessible>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <ostream>

namespace tolvenmark {
namespace {

using testing::FakeClock;
using testing::FakeScheduler;
using testing::looksLike;
using testing::paintBlack;
using testing::pixelAt;

// A fixed locale keeps numbers and units in the expected text stable.
const QLocale english(QStringLiteral("en_US"));
constexpr double day = 86400;
constexpr std::uint64_t gib = 1024ULL * 1024 * 1024;

KnownBug bugAt(double limit, std::vector<double> warnings) {
    // Only the limit and the warning points are set; every other field is left empty.
    return KnownBug{KnownBug::ID::tcpClockWrap, {}, limit, std::move(warnings), {}};
}

// Uptime is 3 days and swap is 1 GiB. awake is in seconds. With a bug, the limit is 50 days and
// the warning points are 30, 41 and 46 days.
HealthSnapshot snapshot(double awake = 0, bool withBug = false, std::optional<QString> update = std::nullopt) {
    HealthSnapshot result;
    result.uptime = 3 * day;
    result.swapUsed = gib;
    result.awake = awake;
    if (withBug) {
        result.knownBug = bugAt(50 * day, {30 * day, 41 * day, 46 * day});
    }
    result.pendingUpdate = std::move(update);
    return result;
}

using Kind = StatsRow::Kind;

struct RowsCase {
    const char* name;
    std::optional<HealthSnapshot> snapshot;
    std::optional<ReminderSignal> emphasis;
    // Each expected row is a kind paired with the opacity it is drawn at.
    std::vector<StatsRow> expected;
    friend void PrintTo(const RowsCase& row, std::ostream* out) { *out << row.name; }
};

class StatsRows : public ::testing::TestWithParam<RowsCase> {};

TEST_P(StatsRows, ShowAndDimTheRows) {
    EXPECT_EQ(statsRows(GetParam().snapshot, GetParam().emphasis), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Stats, StatsRows,
    ::testing::Values(
        RowsCase{"NoSnapshot", std::nullopt, std::nullopt, {{Kind::pressure, 1}, {Kind::swap, 1}, {Kind::uptime, 1}}},
        RowsCase{"BeforeTheFirstWarningPoint",
                 snapshot(29.9 * day, true),
                 std::nullopt,
                 {{Kind::pressure, 1}, {Kind::swap, 1}, {Kind::uptime, 1}}},
        RowsCase{"AtTheFirstWarningPoint",
                 snapshot(30 * day, true),
                 std::nullopt,
                 {{Kind::pressure, 1}, {Kind::swap, 1}, {Kind::uptime, 1}, {Kind::awake, 1}}},
        RowsCase{"NoBugNoAwakeRow",
                 snapshot(300 * day),
                 std::nullopt,
                 {{Kind::pressure, 1}, {Kind::swap, 1}, {Kind::uptime, 1}}},
        RowsCase{
            "SwapEmphasised",
            snapshot(42 * day, true, QStringLiteral("Debian 12.9")),
            ReminderSignal::swap,
            {{Kind::pressure, 0.55}, {Kind::swap, 1}, {Kind::uptime, 0.55}, {Kind::awake, 0.55}, {Kind::update, 1}}},
        RowsCase{
            "AwakeEmphasised",
            snapshot(42 * day, true, QStringLiteral("Debian 12.9")),
            ReminderSignal::awake,
            {{Kind::pressure, 0.55}, {Kind::swap, 0.55}, {Kind::uptime, 0.55}, {Kind::awake, 1}, {Kind::update, 1}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StatContent, WithoutASnapshotTheValuesReadADash) {
    // The uptime threshold is 7 days and the swap threshold is 4 GiB.
    const HealthThresholds thresholds{7 * day, 4 * gib, false};
    // 48 pressure slots, all normal.
    const PressureSlots day48(48, MemoryPressure::normal);
    const StatContent pressure = statContent(ReminderSignal::pressure, std::nullopt, thresholds, day48, english);
    EXPECT_EQ(pressure.value, StatValue(PressureValue{std::nullopt}));
    // Without a snapshot the pressure value holds no level, and its text is an en dash.
    EXPECT_EQ(textOf(pressure.value), QStringLiteral("\u2013"));
    EXPECT_EQ(pressure.summary, QStringLiteral("Memory pressure, last 24 hours: no warnings"));
    const StatContent swap = statContent(ReminderSignal::swap, std::nullopt, thresholds, day48, english);
    EXPECT_EQ(swap.value, StatValue(QStringLiteral("\u2013")));
    // The missing swap amount reads as 0 bytes in the summary. The 4 GiB threshold prints as "4
    // GB".
    EXPECT_EQ(swap.summary, QStringLiteral("Swap used 0 bytes. A restart helps above 4 GB."));
    EXPECT_EQ(textOf(statContent(ReminderSignal::uptime, std::nullopt, thresholds, day48, english).value),
              QStringLiteral("\u2013"));
    // The awake row's value never dashes; its limit falls back to the uptime threshold.
    const StatContent awake = statContent(ReminderSignal::awake, std::nullopt, thresholds, day48, english);
    EXPECT_EQ(textOf(awake.value), QStringLiteral("less than an hour"));
    EXPECT_EQ(awake.summary, QStringLiteral("Awake less than an hour. The bug starts at about 7 days."));
}

TEST(StatContent, TheAwakeLimitIsTheBugsWhenThereIsOne) {
    const HealthThresholds thresholds{7 * day, 4 * gib, false};
    // A known bug's 50-day limit wins over the 7-day uptime threshold. Without a bug, or without a
    // snapshot, the threshold is used.
    EXPECT_DOUBLE_EQ(awakeLimit(snapshot(10 * day, true), thresholds), 50 * day);
    EXPECT_DOUBLE_EQ(awakeLimit(snapshot(10 * day, false), thresholds), 7 * day);
    EXPECT_DOUBLE_EQ(awakeLimit(std::nullopt, thresholds), 7 * day);
}

struct CheckedCase {
    const char* name;
    double elapsed;
    const char* expected;
    friend void PrintTo(const CheckedCase& row, std::ostream* out) { *out << row.name; }
};

class LastCheckedText : public ::testing::TestWithParam<CheckedCase> {};

TEST_P(LastCheckedText, ReadsOneUnitRoundedDown) {
    // A fixed reading time. Each case checks the text at that time plus its elapsed seconds.
    const Date reading{800000000};
    EXPECT_EQ(LastChecked::text(reading, reading + GetParam().elapsed, english).toStdString(), GetParam().expected);
}

// Under 60 s, including a clock that reads before the reading, is "just now". Above that only the
// largest whole unit shows, rounded down: 119 s is 1 min, 5400 s is 1 hr, and 2 days plus 7000 s
// is 2 days.
INSTANTIATE_TEST_SUITE_P(Stats, LastCheckedText,
                         ::testing::Values(CheckedCase{"Now", 0, "Checked just now"},
                                           CheckedCase{"ClockBehind", -30, "Checked just now"},
                                           CheckedCase{"FiftyNineSeconds", 59, "Checked just now"},
                                           CheckedCase{"SixtySeconds", 60, "Checked 1 min ago"},
                                           CheckedCase{"OneHundredNineteenSeconds", 119, "Checked 1 min ago"},
                                           CheckedCase{"NinetyMinutes", 5400, "Checked 1 hr ago"},
                                           CheckedCase{"TwoDaysAndMore", 2 * day + 7000, "Checked 2 days ago"}),
                         [](const auto& info) { return std::string(info.param.name); });

// No German or French translation is installed, so the unit is as English as the sentence around it.
TEST(LastCheckedText, TheUnitIsInTheSentencesLanguage) {
    const Date reading{800000000};
    for (const char* locale : {"de_DE", "fr_FR"}) {
        // 150 s rounds down to 2 min. The unit is English under both locales.
        EXPECT_EQ(LastChecked::text(reading, reading + 150, QLocale(QString::fromLatin1(locale))),
                  QStringLiteral("Checked 2 min ago"))
            << locale;
    }
}

TEST(LastCheckedWidget, RedrawsOnTheWholeMinutesAfterTheReadingThroughSuspend) {
    Surface surface;
    FakeClock clock;
    FakeScheduler scheduler(clock);
    LastChecked checked(surface, clock.clock(), scheduler.scheduling());
    // The reading is 20 s old, so the text next changes when it turns 60 s old.
    checked.setDate(clock.now() - 20);
    checked.show();
    ASSERT_EQ(scheduler.pendingCount(), 1U);
    EXPECT_EQ(scheduler.lastRequest()->variant, FakeScheduler::Variant::afterThroughSuspend);
    // The first redraw is due in 60 − 20 = 40 s. It is scheduled so it still fires after a
    // suspend.
    EXPECT_DOUBLE_EQ(*scheduler.nextDue(), 40.0);
    EXPECT_EQ(checked.currentText(), QStringLiteral("Checked just now"));
    scheduler.runNext();
    EXPECT_EQ(checked.currentText(), QStringLiteral("Checked 1 min ago"));
    // After that first change, redraws fall every whole minute: 60 s apart.
    EXPECT_DOUBLE_EQ(*scheduler.nextDue(), 60.0);
    checked.hide();
    // Hiding cancels the pending redraw.
    EXPECT_EQ(scheduler.pendingCount(), 0U);
}

// The text is painted: a screen reader has only the name to read, and it follows the text.
TEST(LastCheckedWidget, ReadsAsTheTextDrawn) {
    Surface surface;
    FakeClock clock;
    FakeScheduler scheduler(clock);
    LastChecked checked(surface, clock.clock(), scheduler.scheduling());
    checked.setDate(clock.now() - 20);
    checked.show();
    QAccessibleInterface* interface = QAccessible::queryAccessibleInterface(&checked);
    EXPECT_EQ(interface->role(), QAccessible::StaticText);
    EXPECT_EQ(interface->text(QAccessible::Name), QStringLiteral("Checked just now"));
    scheduler.runNext();
    EXPECT_EQ(interface->text(QAccessible::Name), QStringLiteral("Checked 1 min ago"));
    // Setting a new date updates the name at once, without waiting for the scheduler.
    checked.setDate(clock.now() - 150);
    EXPECT_EQ(interface->text(QAccessible::Name), QStringLiteral("Checked 2 min ago"));

    // Hidden over a suspend, it reads the clock again as it shows.
    checked.hide();
    clock.advance(3600);
    checked.show();
    // While hidden nothing was scheduled. On showing, the text is recomputed from the clock: 20 +
    // 3600 s reads as 1 hr.
    EXPECT_EQ(interface->text(QAccessible::Name), QStringLiteral("Checked 1 hr ago"));
}

TEST(ScrubStatsWidget, EachStatIsOneElementReadAsItsSummary) {
    Surface surface;
    ScrubState scrub;
    ScrubStats stats(surface, scrub);
    const HealthThresholds thresholds{7 * day, 4 * gib, false};
    stats.setContent(snapshot(42 * day, true, QStringLiteral("Debian 12.9")), thresholds,
                     PressureSlots(48, MemoryPressure::normal), std::nullopt);
    QAccessibleInterface* swap = QAccessible::queryAccessibleInterface(&stats.stat(ReminderSignal::swap));
    // The stat has no accessible children, so a screen reader meets it as one element.
    EXPECT_EQ(swap->childCount(), 0);
    // The expected name is built by the same summary function with the default locale, because the
    // widget uses that locale here.
    EXPECT_EQ(swap->text(QAccessible::Name), swapBarSummary(gib, 4 * gib, QLocale()));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&stats.updateRow())->text(QAccessible::Name),
              QStringLiteral("Update, Debian 12.9"));
}

TEST(ScrubStatsWidget, ADimmedRowIsDrawnAtItsOpacity) {
    Surface surface;
    ScrubState scrub;
    ScrubStats stats(surface, scrub);
    paintBlack(stats);
    const HealthThresholds thresholds{7 * day, 4 * gib, false};
    HealthSnapshot reading = snapshot(0, false, QStringLiteral("Debian 12.9"));
    reading.memoryPressure = MemoryPressure::critical;
    // A critical pressure level makes the pressure dot red. Emphasising swap dims the pressure row
    // to 0.55.
    stats.setContent(reading, thresholds, PressureSlots(48, MemoryPressure::normal), ReminderSignal::swap);
    stats.resize(300, stats.sizeHint().height());
    stats.show();

    const StatRow& pressureRow = stats.stat(ReminderSignal::pressure).row();
    const QPointF dot = pressureRow.mapTo(&stats, pressureRow.pressureDotRect().center());
    // Over the black background, the dot should read as red at 0.55 strength.
    EXPECT_TRUE(looksLike(pixelAt(stats, dot), levelRed(), 0.55)) << pixelAt(stats, dot).name().toStdString();
    // The swap row and the Update row stay at full strength.
    const StatRow& updateRow = stats.updateRow();
    // The undimmed rows carry no graphics effect at all, rather than one set to full opacity.
    EXPECT_EQ(updateRow.graphicsEffect(), nullptr);
    EXPECT_EQ(stats.stat(ReminderSignal::swap).graphicsEffect(), nullptr);
}

TEST(ScrubStatsWidget, NoSnapshotShowsNeitherTheAwakeNorTheUpdateRow) {
    Surface surface;
    ScrubState scrub;
    ScrubStats stats(surface, scrub);
    // With no content ever set, the awake and update rows stay hidden and values show the dash.
    stats.show();
    EXPECT_FALSE(stats.awakeRow().isVisible());
    EXPECT_FALSE(stats.updateRow().isVisible());
    EXPECT_EQ(textOf(stats.stat(ReminderSignal::swap).row().value()), QStringLiteral("\u2013"));
}

TEST(AppMenuButtonWidget, PassesItsGlobalFrameTakenAtPressTime) {
    Surface surface;
    std::vector<QRect> frames;
    QWidget window;
    auto* button = new AppMenuButton(
        surface, [&frames](QRect frame) { frames.push_back(frame); }, &window);
    button->setGeometry(100, 50, 28, 28);
    button->click();
    ASSERT_EQ(frames.size(), 1U);
    // While the window is not shown, the frame passed is empty.
    EXPECT_TRUE(frames.back().isEmpty());

    window.move(300, 200);
    window.show();
    button->click();
    ASSERT_EQ(frames.size(), 2U);
    // The frame is the 28 × 28 button inset by 3 on each side, giving 22 × 22. It is mapped to
    // global coordinates after the window moved.
    EXPECT_EQ(frames.back(), QRect(button->mapToGlobal(QPoint(3, 3)), QSize(22, 22)));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name), QStringLiteral("More"));
}

TEST(AppMenuButtonWidget, PressingShrinksTheGearUnlessMotionIsReduced) {
    Surface surface;
    AppMenuButton button(surface, {});
    button.setDown(true);
    Q_EMIT button.pressed();
    // After 120 ms the press scale reaches 0.92.
    button.pressScale().animation().setCurrentTime(120);
    EXPECT_NEAR(button.pressScale().value(), 0.92, 1e-9);
    Q_EMIT button.released();
    button.pressScale().animation().setCurrentTime(120);
    surface.setReducesMotion(true);
    Q_EMIT button.pressed();
    // With reduced motion, a press keeps the scale target at 1, so the gear does not shrink.
    EXPECT_DOUBLE_EQ(button.pressScale().target(), 1.0);
}

TEST(AppMenuButtonWidget, HoverBrightensTheGearOnTheNotch) {
    Surface surface(PanelSurface::notch);
    AppMenuButton button(surface, {});
    paintBlack(button);
    button.resize(button.sizeHint());
    button.show();
    // Inside the gear's circle, beside the symbol: nothing at rest, white at 0.13 under the pointer.
    const QPointF besideTheSymbol(5, 14);
    EXPECT_EQ(pixelAt(button, besideTheSymbol), QColor(Qt::black));
    button.setHovering(true);
    button.hoverProgress().animation().setCurrentTime(120);
    // After 120 ms of hover progress, the fill over black reads as white at 0.13.
    EXPECT_TRUE(looksLike(pixelAt(button, besideTheSymbol), Qt::white, 0.13));
}

TEST(PanelFooterWidget, ShowsTheTimeOnlyWithASnapshot) {
    Surface surface;
    FakeClock clock;
    FakeScheduler scheduler(clock);
    PanelFooter footer(surface, {}, clock.clock(), scheduler.scheduling());
    footer.resize(300, footer.sizeHint().height());
    footer.show();
    // Without a snapshot the time text is hidden, but the gear still shows.
    EXPECT_FALSE(footer.lastChecked().isVisible());
    EXPECT_TRUE(footer.menuButton().isVisible());
    HealthSnapshot reading;
    reading.sampledAt = clock.now() - 300;
    footer.setSnapshot(reading);
    EXPECT_TRUE(footer.lastChecked().isVisible());
    // A reading 300 s old reads as 5 min.
    EXPECT_EQ(footer.lastChecked().currentText(), QStringLiteral("Checked 5 min ago"));
    // The gear reaches 5 pt past the footer's own width.
    const QMargins overhang = overhangOf(&footer);
    const QRect gear = footer.menuButton().geometry().marginsRemoved(overhangOf(&footer.menuButton()));
    // The gear's own rectangle, with its overhang removed, ends 5 points past the footer's layout
    // width. That width is the widget width minus the footer's overhang.
    EXPECT_EQ(gear.right() + 1, footer.width() - overhang.right() - overhang.left() + 5);
}

} // namespace
} // namespace tolvenmark
