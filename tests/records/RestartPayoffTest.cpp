/*
 * Checks when RestartPayoff::make turns a restart record into a payoff and what a payoff's English
 * texts say. Each table row pairs a record with thresholds. The record is built from a reading
 * before the restart and one after it. The row expects either the swap, pressure, disk and
 * health-level changes, or no payoff. One parameterized test compares make's result with each row.
 * Two plain tests build payoffs by hand through payoffOf and check the summary, announcement,
 * hover and footer strings in American English.
 */
#include "records/RestartPayoff.h"

#include "RecordValues.h"
#include "records/RestartRecord.h"

#include <gtest/gtest.h>
#include <limits>

namespace tolvenmark {
namespace {

using namespace testing;
using Payoff = RestartPayoff;

// swapLimit is 4 GiB. It becomes the thresholds' swapUsed, so a reading above it rates yellow, as
// in RestartedFromHeavySwap, where swapLimit + 1 bytes before gives a yellow-to-green change.
constexpr std::uint64_t MiB = 1024 * 1024;
constexpr std::uint64_t swapLimit = 4 * 1024 * MiB;
// The uptime limit, seven days in seconds: a warning reading up one second longer rates red
// instead of yellow (WarningToNormalLongUp).
constexpr double week = 7 * 86400;
// The last field decides whether a move from warning back to normal pays. With counting,
// WarningToNormalCounted pays; with notCounting, the same record gives no payoff.
const HealthThresholds counting{week, swapLimit, true};
const HealthThresholds notCounting{week, swapLimit, false};
// The boot after the restart; its name is the id every payoff from the table must carry.
const Boot after{"boot-after", Date{1'000'000}};
// With these limits, swap from 0 to the maximum gives nothing while the maximum to 0 pays. Disk
// pays from 0 to the int64 maximum but not from -1 or from the minimum.
constexpr auto u64max = std::numeric_limits<std::uint64_t>::max();
constexpr auto i64max = std::numeric_limits<std::int64_t>::max();
constexpr auto i64min = std::numeric_limits<std::int64_t>::min();

// Readings default to three days up, under a week, so pressure and swap alone set the level unless
// a case passes a longer uptime.
RestartReading reading(MemoryPressure pressure, std::uint64_t swap, std::optional<std::int64_t> disk = std::nullopt,
                       double uptime = 3 * 86400) {
    // The reading is dated 500,000, before the boot at 1,000,000.
    return RestartReading{Date{500'000}, uptime, pressure, swap, disk};
}

// What a payoff holds besides its id and thresholds.
struct Paid {
    std::optional<Payoff::Change<std::uint64_t>> swap;
    std::optional<Payoff::Change<MemoryPressure>> pressure;
    std::optional<Payoff::Change<std::int64_t>> disk;
    Payoff::Change<HealthLevel> level;
};

struct PayoffCase {
    const char* name;
    RestartRecord record;
    HealthThresholds thresholds;
    std::optional<Paid> paid;
};

// Lets gtest show a case by its name in failure messages.
void PrintTo(const PayoffCase& c, std::ostream* out) {
    *out << c.name;
}

class Payoffs : public ::testing::TestWithParam<PayoffCase> {};

TEST_P(Payoffs, NeedARestartThatWasChosenOrDueAndThatImprovedEnough) {
    const PayoffCase& c = GetParam();
    const auto payoff = Payoff::make(c.record, c.thresholds);
    // A row with no expected changes must produce no payoff at all.
    if (!c.paid) {
        EXPECT_FALSE(payoff.has_value());
        return;
    }
    // ASSERT rather than EXPECT, so the lines below never read an empty optional.
    ASSERT_TRUE(payoff.has_value());
    EXPECT_EQ(payoff->id, "boot-after");
    EXPECT_EQ(payoff->swap, c.paid->swap);
    EXPECT_EQ(payoff->pressure, c.paid->pressure);
    EXPECT_EQ(payoff->disk, c.paid->disk);
    // No reading here carries a disk capacity, so none may show up in the payoff.
    EXPECT_EQ(payoff->diskCapacity, std::nullopt);
    EXPECT_EQ(payoff->level, c.paid->level);
    // The payoff keeps the swap threshold it was judged against, taken from the thresholds'
    // swapUsed.
    EXPECT_EQ(payoff->swapThreshold, c.thresholds.swapUsed);
}

using P = MemoryPressure;
using L = HealthLevel;
using SwapChange = Payoff::Change<std::uint64_t>;
using PressureChange = Payoff::Change<MemoryPressure>;
using DiskChange = Payoff::Change<std::int64_t>;
const auto none = std::nullopt;
// The kind for a suggested restart; the rows judge it by the same readings as restarted and
// startedUp.
const auto suggestedHere = suggested(none);

RestartRecord rec(RestartRecord::Kind kind, RestartReading before, RestartRecord::After afterRestart) {
    return RestartRecord{after, std::move(kind), before, std::move(afterRestart)};
}
// After-restart readings are 1000 seconds up, far under a week, so their level follows pressure
// and swap alone.
RestartRecord::After readAfter(P pressure, std::uint64_t swap, std::optional<std::int64_t> disk = none) {
    return read(reading(pressure, swap, disk, 1000));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Records, Payoffs,
    ::testing::Values(
        PayoffCase{"Pending", rec(suggestedHere, reading(P::critical, 8 * swapLimit), pending), counting, none},
        PayoffCase{"Missed", rec(suggestedHere, reading(P::critical, 8 * swapLimit), missed), counting, none},
        PayoffCase{"RestartedFromGreen", rec(restarted, reading(P::normal, swapLimit), readAfter(P::normal, 0)), counting, none},
        PayoffCase{"StartedUpFromGreen", rec(startedUp(5000), reading(P::normal, swapLimit), readAfter(P::normal, 0)), counting, none},
        PayoffCase{"SuggestedSwapDownExactly512MiB", rec(suggestedHere, reading(P::normal, 1024 * MiB), readAfter(P::normal, 512 * MiB)),
                   counting, Paid{SwapChange{1024 * MiB, 512 * MiB}, none, none, {L::green, L::green}}},
        PayoffCase{"SuggestedSwapDownAByteLess", rec(suggestedHere, reading(P::normal, 1024 * MiB), readAfter(P::normal, 512 * MiB + 1)),
                   counting, none},
        PayoffCase{"RestartedFromHeavySwap", rec(restarted, reading(P::normal, swapLimit + 1), readAfter(P::normal, 0)),
                   counting, Paid{SwapChange{swapLimit + 1, 0}, none, none, {L::yellow, L::green}}},
        PayoffCase{"WarningToNormalCounted", rec(restarted, reading(P::warning, 0), readAfter(P::normal, 0)),
                   counting, Paid{none, PressureChange{P::warning, P::normal}, none, {L::yellow, L::green}}},
        PayoffCase{"WarningToNormalLongUp", rec(restarted, reading(P::warning, 0, none, week + 1), readAfter(P::normal, 0)),
                   counting, Paid{none, PressureChange{P::warning, P::normal}, none, {L::red, L::green}}},
        PayoffCase{"WarningToNormalNotCounted", rec(restarted, reading(P::warning, 0), readAfter(P::normal, 0)), notCounting, none},
        PayoffCase{"CriticalToWarning", rec(restarted, reading(P::critical, 0), readAfter(P::warning, 0)),
                   counting, Paid{none, PressureChange{P::critical, P::warning}, none, {L::red, L::yellow}}},
        PayoffCase{"NormalToWarning", rec(suggestedHere, reading(P::normal, 0), readAfter(P::warning, 0)), counting, none},
        PayoffCase{"DiskUpByABillionLessOne", rec(suggestedHere, reading(P::normal, 0, 5'000'000'000), readAfter(P::normal, 0, 5'999'999'999)),
                   counting, none},
        PayoffCase{"DiskUpByABillion", rec(suggestedHere, reading(P::normal, 0, 5'000'000'000), readAfter(P::normal, 0, 6'000'000'000)),
                   counting, Paid{none, none, DiskChange{5'000'000'000, 6'000'000'000}, {L::green, L::green}}},
        PayoffCase{"DiskUnknownBefore", rec(suggestedHere, reading(P::normal, 0), readAfter(P::normal, 0, 9'000'000'000)), counting, none},
        PayoffCase{"DiskUnknownAfter", rec(suggestedHere, reading(P::normal, 0, 0), readAfter(P::normal, 0)), counting, none},
        PayoffCase{"SwapFromZeroToTheMost", rec(suggestedHere, reading(P::normal, 0), readAfter(P::normal, u64max)), counting, none},
        PayoffCase{"SwapUpByAWrappingAmount", rec(suggestedHere, reading(P::normal, 100), readAfter(P::normal, u64max - 536870811)), counting, none},
        PayoffCase{"SwapFromTheMostToZero", rec(suggestedHere, reading(P::normal, u64max), readAfter(P::normal, 0)),
                   counting, Paid{SwapChange{u64max, 0}, none, none, {L::yellow, L::green}}},
        PayoffCase{"DiskFromTheLeastToTheMost", rec(suggestedHere, reading(P::normal, 0, i64min), readAfter(P::normal, 0, i64max)), counting, none},
        PayoffCase{"DiskFromMinusOneToTheMost", rec(suggestedHere, reading(P::normal, 0, -1), readAfter(P::normal, 0, i64max)), counting, none},
        PayoffCase{"DiskFromTheMostToTheLeast", rec(suggestedHere, reading(P::normal, 0, i64max), readAfter(P::normal, 0, i64min)), counting, none},
        PayoffCase{"DiskFromZeroToTheMost", rec(suggestedHere, reading(P::normal, 0, 0), readAfter(P::normal, 0, i64max)),
                   counting, Paid{none, none, DiskChange{0, i64max}, {L::green, L::green}}}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

Payoff payoffOf(std::optional<SwapChange> swap, std::optional<PressureChange> pressure,
                std::optional<DiskChange> disk) {
    // Only id and the three changes are set; everything else keeps its default.
    Payoff payoff;
    payoff.id = "boot-after";
    payoff.swap = swap;
    payoff.pressure = pressure;
    payoff.disk = disk;
    return payoff;
}

// The rows fix the order: swap first, then pressure, and the disk change only when neither is
// present. Swap from 6 GiB to 1 GiB reads "Swap down 5 GB". Free disk from 41,000,000,000 to
// 58,000,000,000 bytes reads "17 GB more free disk". Pressure ending at normal reads "back to
// normal", ending at warning "down to warning".
TEST(RestartPayoffTexts, SummaryNamesSwapAndPressureBeforeDiskInEnglish) {
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const SwapChange swap{6 * 1024 * MiB, 1024 * MiB};
    const DiskChange disk{41'000'000'000, 58'000'000'000};
    const struct {
        Payoff payoff;
        const char* summary;
    } cases[] = {
        {payoffOf(swap, none, none), "Swap down 5 GB."},
        {payoffOf(swap, PressureChange{P::critical, P::warning}, none), "Swap down 5 GB, pressure down to warning."},
        {payoffOf(swap, PressureChange{P::warning, P::normal}, disk), "Swap down 5 GB, pressure back to normal."},
        {payoffOf(none, PressureChange{P::critical, P::warning}, disk), "Pressure down to warning."},
        {payoffOf(none, PressureChange{P::critical, P::normal}, none), "Pressure back to normal."},
        {payoffOf(swap, none, disk), "Swap down 5 GB."},
        {payoffOf(none, none, disk), "17 GB more free disk."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.payoff.summary(english), QString::fromUtf8(c.summary));
    }
    // The announcement puts "After the restart." before the same summary.
    EXPECT_EQ(cases[0].payoff.announcement(english), QStringLiteral("After the restart. Swap down 5 GB."));
}

// Swap sizes read in 1024-based units: 300 MiB shows as "300 MB". Disk sizes read in 1000-based
// units: 41,000,000,000 bytes shows as "41 GB". A middle dot separates before from after.
TEST(RestartPayoffTexts, HoverAndFooterLinesInEnglish) {
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(Payoff::swapHoverText(6 * 1024 * MiB, 300 * MiB, english),
              QStringLiteral("6 GB before \u00b7 300 MB after"));
    EXPECT_EQ(Payoff::diskHoverText(41'000'000'000, 58'000'000'000, english),
              QStringLiteral("41 GB free before \u00b7 58 GB after"));
    EXPECT_EQ(Payoff::footerText(english), QStringLiteral("Before vs 15 min after start-up"));
}

} // namespace
} // namespace tolvenmark
