/*
 * Exercises the restart-payoff banner at two levels: the pure functions that turn a RestartPayoff
 * into display rows, clamp bar fractions and choose the glow tint and shown level, and then the
 * RestartPayoffBanner widget itself. The payoff helper builds records whose health goes from red
 * before to green after, with a 4 GiB swap threshold. The BannerTest fixture builds banners on one
 * Surface with a fake clock and scheduler, so the settle and cross-fade timers move only when
 * scheduler.advance is called. The widget tests cover timing, reduce motion, hovering a bar, and
 * the history link's click and accessible press.
 */
#include "panel/banner/RestartPayoffBanner.h"

#include "fakes/FakeClock.h"
#include "fakes/FakeScheduler.h"
#include "fakes/TextPrinter.h"
#include "fakes/WaitUntil.h"
#include "panel/PanelTesting.h"
#include "panel/banner/PayoffBannerModel.h"
#include "panel/graphics/SettlingBar.h"
#include "panel/header/BreathingDot.h"
#include "panel/header/ScrubHeader.h"
#include "panel/kit/Colors.h"
#include "panel/kit/Surface.h"
#include "panel/kit/TextLink.h"

#include <QAccessible>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <ostream>

namespace tolvenmark {
namespace {

// One gibibyte; a multiple such as 9 * gib is formatted as "9 GB" in the row text checked below.
constexpr std::uint64_t gib = 1024ULL * 1024 * 1024;
// A fixed English locale keeps the expected numbers and words independent of the machine's locale.
const QLocale english(QLocale::English);

// Each empty optional change yields no row; capacity is only needed for the disk bar.
RestartPayoff payoff(std::optional<RestartPayoff::Change<std::uint64_t>> swap,
                     std::optional<RestartPayoff::Change<MemoryPressure>> pressure,
                     std::optional<RestartPayoff::Change<std::int64_t>> disk,
                     std::optional<std::int64_t> capacity = std::nullopt) {
    RestartPayoff result;
    result.id = "boot";
    result.swap = swap;
    result.pressure = pressure;
    result.disk = disk;
    result.diskCapacity = capacity;
    // Red before and green after; shownLevel gives the first until the banner settles, then the
    // second.
    result.level = {HealthLevel::red, HealthLevel::green};
    // With a 4 GiB threshold the swap bar spans 8 GiB, so 9 GiB clamps to 1.0, 1 GiB gives 0.125
    // and 5 GiB gives 0.625.
    result.swapThreshold = 4 * gib;
    return result;
}

// Reduces rows to their kinds so that presence and order can be checked in one comparison.
std::vector<PayoffRow::Kind> kinds(const std::vector<PayoffRow>& rows) {
    std::vector<PayoffRow::Kind> result;
    for (const PayoffRow& row : rows) {
        result.push_back(row.kind);
    }
    return result;
}

// 9 GiB before is past the 8 GiB span and clamps to full, while 1 GiB after is an eighth. The fill
// and scrub colour are green because the after value is at or under the threshold, and the tick
// sits at 0.5, where the threshold lies.
TEST(PayoffRows, TheSwapBarSpansTwiceTheThresholdWithItsTickAtTheMiddle) {
    const auto rows = payoffRows(payoff(RestartPayoff::Change<std::uint64_t>{9 * gib, gib}, {}, {}), english);
    ASSERT_EQ(rows.size(), 1U);
    ASSERT_TRUE(rows[0].bar);
    EXPECT_EQ(rows[0].bar->before, 1.0);
    EXPECT_EQ(rows[0].bar->after, 0.125);
    EXPECT_EQ(rows[0].bar->fill, levelGreen());
    EXPECT_EQ(rows[0].bar->tick, 0.5);
    EXPECT_EQ(rows[0].bar->scrubTo.target, Scrub::Target(Scrub::Swap{}));
    EXPECT_EQ(rows[0].bar->scrubTo.readout, RestartPayoff::swapHoverText(9 * gib, gib, english));
    EXPECT_EQ(rows[0].bar->scrubTo.color, levelGreen());
    EXPECT_EQ(rows[0].spoken, "Swap used: " + RestartPayoff::swapHoverText(9 * gib, gib, english));
    EXPECT_EQ(textOf(rows[0].value), QStringLiteral("9 GB \u2192 1 GB"));

    // 5 GiB after is over the 4 GiB threshold, so the fill turns yellow, and 5 / 8 gives 0.625.
    const auto stillHigh = payoffRows(payoff(RestartPayoff::Change<std::uint64_t>{9 * gib, 5 * gib}, {}, {}), english);
    EXPECT_EQ(stillHigh[0].bar->fill, levelYellow());
    EXPECT_EQ(stillHigh[0].bar->scrubTo.color, levelYellow());
    EXPECT_EQ(stillHigh[0].bar->after, 0.625);

    // A zero threshold leaves no span to divide by, and both ends of the bar are drawn full.
    RestartPayoff noThreshold = payoff(RestartPayoff::Change<std::uint64_t>{2 * gib, gib}, {}, {});
    noThreshold.swapThreshold = 0;
    const auto full = payoffRows(noThreshold, english);
    EXPECT_EQ(full[0].bar->before, 1.0);
    EXPECT_EQ(full[0].bar->after, 1.0);
}

// Only non-empty changes produce rows; pressure is a level rather than an amount, so its row has
// text but no bar.
TEST(PayoffRows, OnlyTheChangesPresentHaveRowsAndPressureHasNoBar) {
    const auto pressureOnly = payoffRows(
        payoff({}, RestartPayoff::Change<MemoryPressure>{MemoryPressure::warning, MemoryPressure::normal}, {}),
        english);
    EXPECT_EQ(kinds(pressureOnly), std::vector<PayoffRow::Kind>{PayoffRow::Kind::pressure});
    EXPECT_EQ(pressureOnly[0].bar, std::nullopt);
    EXPECT_EQ(pressureOnly[0].spoken, QStringLiteral("Memory pressure: Warning before · Normal after"));

    const auto all =
        payoffRows(payoff(RestartPayoff::Change<std::uint64_t>{9 * gib, gib},
                          RestartPayoff::Change<MemoryPressure>{MemoryPressure::critical, MemoryPressure::warning},
                          RestartPayoff::Change<std::int64_t>{41'000'000'000, 58'000'000'000}),
                   english);
    // With all three changes present, rows come out as swap, pressure, disk.
    EXPECT_EQ(kinds(all),
              (std::vector<PayoffRow::Kind>{PayoffRow::Kind::swap, PayoffRow::Kind::pressure, PayoffRow::Kind::disk}));
}

// Empty bar means no bar is expected; otherwise it holds the expected before and after fractions
// of free space over capacity.
struct DiskCase {
    const char* name;
    std::int64_t before;
    std::int64_t after;
    std::optional<std::int64_t> capacity;
    std::optional<std::pair<double, double>> bar;
    // Failure output then names the case rather than dumping its fields.
    friend void PrintTo(const DiskCase& row, std::ostream* out) { *out << row.name; }
};

class DiskBar : public ::testing::TestWithParam<DiskCase> {};

// The spoken text is the same with or without a bar; a shown disk bar has no level fill and no
// tick, and its scrub colour is green.
TEST_P(DiskBar, ShowsOnlyWithACapacityAndStaysInside) {
    const DiskCase& c = GetParam();
    const auto rows =
        payoffRows(payoff({}, {}, RestartPayoff::Change<std::int64_t>{c.before, c.after}, c.capacity), english);
    ASSERT_EQ(rows.size(), 1U);
    EXPECT_EQ(rows[0].spoken, "Free disk: " + RestartPayoff::diskHoverText(c.before, c.after, english));
    if (!c.bar) {
        EXPECT_EQ(rows[0].bar, std::nullopt);
        return;
    }
    ASSERT_TRUE(rows[0].bar);
    EXPECT_DOUBLE_EQ(rows[0].bar->before, c.bar->first);
    EXPECT_DOUBLE_EQ(rows[0].bar->after, c.bar->second);
    EXPECT_EQ(rows[0].bar->fill, std::nullopt);
    EXPECT_EQ(rows[0].bar->tick, std::nullopt);
    EXPECT_EQ(rows[0].bar->scrubTo.color, levelGreen());
}

// Without a capacity, or with a zero one, there is no bar. Otherwise the fraction is free /
// capacity: 25 and 75 of 100 give 0.25 and 0.75, while 300 of 100 clamps to 1.0 and -20 clamps to
// 0.0.
INSTANTIATE_TEST_SUITE_P(Banner, DiskBar,
                         ::testing::Values(DiskCase{"NoCapacity", 40, 60, std::nullopt, std::nullopt},
                                           DiskCase{"ZeroCapacity", 40, 60, 0, std::nullopt},
                                           DiskCase{"CapacityOfOneByte", 0, 1, 1, std::pair{0.0, 1.0}},
                                           DiskCase{"Ordinary", 25, 75, 100, std::pair{0.25, 0.75}},
                                           // Stored readings may be corrupt: the bar never reaches outside itself.
                                           DiskCase{"MoreFreeThanTheDisk", 50, 300, 100, std::pair{0.5, 1.0}},
                                           DiskCase{"NegativeFree", -20, 40, 100, std::pair{0.0, 0.4}}),
                         [](const auto& info) { return std::string(info.param.name); });

// barFraction clamps to [0, 1], with infinity becoming 1 and NaN becoming 0 rather than passing
// through.
TEST(PayoffRows, FractionsAreClampedAndNaNCountsAsNothing) {
    EXPECT_EQ(barFraction(std::numeric_limits<double>::quiet_NaN()), 0.0);
    EXPECT_EQ(barFraction(-0.5), 0.0);
    EXPECT_EQ(barFraction(1.5), 1.0);
    EXPECT_EQ(barFraction(std::numeric_limits<double>::infinity()), 1.0);
    EXPECT_EQ(barFraction(0.3), 0.3);
}

// An active scrub overrides the level with its own colour and the quick 0.32 s easeOut. Without a
// scrub the colour is the given level's, and the third argument chooses the slow 1.2 s easeInOut
// over the quick timing.
TEST(PayoffGlow, TheScrubWinsThenTheShownLevelCrossFading) {
    const Scrub scrub{Scrub::Disk{}, QStringLiteral("41 GB free before · 58 GB after"), levelGreen()};
    EXPECT_EQ(payoffGlowTint(HealthLevel::red, scrub, true), (GlowTint{levelGreen(), Timing{Curve::easeOut, 0.32}}));
    EXPECT_EQ(payoffGlowTint(HealthLevel::green, std::nullopt, true),
              (GlowTint{levelGreen(), Timing{Curve::easeInOut, 1.2}}));
    EXPECT_EQ(payoffGlowTint(HealthLevel::red, std::nullopt, false),
              (GlowTint{levelRed(), Timing{Curve::easeOut, 0.32}}));
    const RestartPayoff change = payoff({}, {}, {});
    // Either flag being true gives the after level (green); only with both false is the before
    // level (red) shown.
    EXPECT_EQ(shownLevel(change, false, false), HealthLevel::red);
    EXPECT_EQ(shownLevel(change, true, false), HealthLevel::green);
    EXPECT_EQ(shownLevel(change, false, true), HealthLevel::green);
}

// All banners a test builds share one Surface and fake clock; historyOpened counts calls of the
// history callback.
class BannerTest : public ::testing::Test {
protected:
    testing::FakeClock clock;
    testing::FakeScheduler scheduler{clock};
    Surface surface;
    int historyOpened = 0;

    // The environment wires the banner to the fake clock and scheduler. Resizing to the size hint
    // gives the bars a real width, which hovering and pixel positions need.
    std::unique_ptr<RestartPayoffBanner> makeBanner(const RestartPayoff& change) {
        PanelEnvironment environment;
        environment.now = clock.clock();
        environment.scheduling = scheduler.scheduling();
        auto banner = std::make_unique<RestartPayoffBanner>(
            surface, change, [this] { ++historyOpened; }, environment);
        banner->resize(banner->sizeHint());
        return banner;
    }

    // All three changes are present, with a disk capacity of 100 so a disk bar exists; 40 to 60
    // free gives an after fraction of 0.6.
    static RestartPayoff everything() {
        return payoff(RestartPayoff::Change<std::uint64_t>{9 * gib, gib},
                      RestartPayoff::Change<MemoryPressure>{MemoryPressure::warning, MemoryPressure::normal},
                      RestartPayoff::Change<std::int64_t>{40, 60}, 100);
    }
};

// At 0.49 s the banner is still unsettled; at 0.5 s it settles and starts a 1.2 s cross-fade,
// during which the glow uses the slow easeInOut timing. At 1.7 s in total the cross-fade ends and
// the glow returns to the quick timing.
TEST_F(BannerTest, SettlesHalfASecondAfterComingUpAndCrossFadesForTheNextSecondAndAHalf) {
    auto banner = makeBanner(everything());
    banner->show();
    EXPECT_FALSE(banner->isSettled());
    EXPECT_EQ(banner->shownLevel(), HealthLevel::red);
    EXPECT_EQ(banner->dot().color(), levelRed());
    EXPECT_EQ(banner->swapBar()->shownFraction(), 1.0);
    EXPECT_EQ(banner->glowTint(), (GlowTint{levelRed(), Timing{Curve::easeOut, 0.32}}));

    scheduler.advance(0.49);
    EXPECT_FALSE(banner->isSettled());
    scheduler.advance(0.01);
    EXPECT_TRUE(banner->isSettled());
    EXPECT_TRUE(banner->isCrossFading());
    EXPECT_EQ(banner->glowTint(), (GlowTint{levelGreen(), Timing{Curve::easeInOut, 1.2}}));
    // The bars move there over 1.1 s; the dot over 1.2 s.
    EXPECT_TRUE(banner->swapBar()->isSettled());
    // Moves the bar's animation to 1100 ms, the end of its 1.1 s motion, so the shown fraction
    // reaches the after value.
    banner->swapBar()->findChild<MotionValue*>()->animation().setCurrentTime(1100);
    EXPECT_EQ(banner->swapBar()->shownFraction(), 0.125);
    EXPECT_EQ(banner->diskBar()->values().after, 0.6);

    scheduler.advance(1.19);
    EXPECT_TRUE(banner->isCrossFading());
    scheduler.advance(0.01);
    EXPECT_FALSE(banner->isCrossFading());
    EXPECT_EQ(banner->glowTint(), (GlowTint{levelGreen(), Timing{Curve::easeOut, 0.32}}));
    // Both waits keep running through a suspend.
    for (const auto& request : scheduler.requests()) {
        EXPECT_EQ(request.variant, testing::FakeScheduler::Variant::afterThroughSuspend);
    }

    // Shown again, it starts over.
    banner->hide();
    EXPECT_FALSE(banner->isSettled());
    banner->show();
    EXPECT_EQ(banner->shownLevel(), HealthLevel::red);
    scheduler.advance(0.5);
    EXPECT_TRUE(banner->isSettled());
}

// Reduce motion is set before the banner is built; the banner then shows the after level and
// fractions at once and schedules nothing.
TEST_F(BannerTest, UnderReduceMotionItStartsSettled) {
    surface.setReducesMotion(true);
    auto banner = makeBanner(everything());
    banner->show();
    EXPECT_EQ(banner->shownLevel(), HealthLevel::green);
    EXPECT_EQ(banner->dot().color(), levelGreen());
    EXPECT_EQ(banner->swapBar()->shownFraction(), 0.125);
    EXPECT_EQ(banner->glowTint()->color, levelGreen());
    EXPECT_EQ(scheduler.pendingCount(), 0U);
}

// The hover half runs before any advance, so the banner is still unsettled and its glow returns to
// red once the hover ends.
TEST_F(BannerTest, ShowsRowsForTheChangesAndHoveringABarTakesTheSummarysPlace) {
    auto pressureOnly = makeBanner(
        payoff({}, RestartPayoff::Change<MemoryPressure>{MemoryPressure::warning, MemoryPressure::normal}, {}));
    EXPECT_EQ(pressureOnly->rowLabels(), QStringList{"Memory pressure: Warning before · Normal after"});
    EXPECT_EQ(pressureOnly->swapBar(), nullptr);
    EXPECT_EQ(pressureOnly->diskBar(), nullptr);

    auto diskWithoutCapacity = makeBanner(payoff({}, {}, RestartPayoff::Change<std::int64_t>{40, 60}));
    EXPECT_EQ(diskWithoutCapacity->rowLabels().size(), 1);
    EXPECT_EQ(diskWithoutCapacity->diskBar(), nullptr);

    auto banner = makeBanner(everything());
    banner->show();
    // Taken before hovering, so the check below shows that swapping in the readout does not change
    // the banner's height.
    const int height = banner->heightForWidth(RestartPayoffBanner::bannerWidth);
    const QString summary = everything().summary(QLocale());
    EXPECT_EQ(banner->shownLine(), summary);
    // x = 10 lies inside the swap bar, and y is its vertical middle.
    banner->swapBar()->hoverAt(QPointF(10, banner->swapBar()->height() / 2.0));
    EXPECT_EQ(banner->shownLine(), RestartPayoff::swapHoverText(9 * gib, gib, QLocale()));
    EXPECT_EQ(banner->glowTint()->color, levelGreen());
    EXPECT_EQ(banner->heightForWidth(RestartPayoffBanner::bannerWidth), height);
    banner->swapBar()->hoverEnded();
    EXPECT_EQ(banner->shownLine(), summary);
    EXPECT_EQ(banner->glowTint()->color, levelRed());
}

TEST_F(BannerTest, TheHistoryLinkOpensTheHistory) {
    auto banner = makeBanner(everything());
    EXPECT_EQ(banner->historyLink().accessibleName(), QStringLiteral("Restart history"));
    EXPECT_EQ(banner->historyLink().accessibleDescription(), QStringLiteral("Opens Settings at History"));
    EXPECT_EQ(banner->historyLink().linkedText().text, QStringLiteral("History"));
    banner->historyLink().click();
    EXPECT_EQ(historyOpened, 1);
}

// The footer's accessible name is its own label, and its single child is the link, which exposes a
// press action. The press may be delivered later, so the callback count is awaited rather than
// read at once.
TEST_F(BannerTest, TheFooterReadsAsItsTextWithTheHistoryLinkAsAChildThatCanBePressed) {
    auto banner = makeBanner(everything());
    banner->show();
    QAccessibleInterface* footer = QAccessible::queryAccessibleInterface(banner->historyLink().parentWidget());
    ASSERT_NE(footer, nullptr);
    EXPECT_EQ(footer->text(QAccessible::Name), QStringLiteral("Before vs 15 min after start-up"));
    ASSERT_EQ(footer->childCount(), 1);
    QAccessibleInterface* link = footer->child(0);
    EXPECT_EQ(link->object(), &banner->historyLink());
    EXPECT_EQ(link->text(QAccessible::Name), QStringLiteral("Restart history"));
    ASSERT_NE(link->actionInterface(), nullptr);
    EXPECT_TRUE(link->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    link->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(testing::waitUntil([&] { return historyOpened == 1; }));
}

} // namespace
} // namespace tolvenmark
