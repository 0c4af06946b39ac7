#include "records/RestartPayoff.h"

#include "RecordValues.h"
#include "records/RestartRecord.h"

#include <gtest/gtest.h>
#include <limits>

namespace tolvenmark {
namespace {

using namespace testing;
using Payoff = RestartPayoff;

constexpr std::uint64_t MiB = 1024 * 1024;
constexpr std::uint64_t swapLimit = 4 * 1024 * MiB;
constexpr double week = 7 * 86400;
const HealthThresholds counting{week, swapLimit, true};
const HealthThresholds notCounting{week, swapLimit, false};
const Boot after{"boot-after", Date{1'000'000}};
constexpr auto u64max = std::numeric_limits<std::uint64_t>::max();
constexpr auto i64max = std::numeric_limits<std::int64_t>::max();
constexpr auto i64min = std::numeric_limits<std::int64_t>::min();

RestartReading reading(MemoryPressure pressure, std::uint64_t swap, std::optional<std::int64_t> disk = std::nullopt,
                       double uptime = 3 * 86400) {
    return RestartReading{Date{500'000}, uptime, pressure, swap, disk};
}

struct PayoffCase {
    const char* name;
    RestartRecord::Kind kind;
    RestartReading before;
    RestartRecord::After after;
    HealthThresholds thresholds;
    bool paysOff;
    std::optional<Payoff::Change<std::uint64_t>> swap;
    std::optional<Payoff::Change<MemoryPressure>> pressure;
    std::optional<Payoff::Change<std::int64_t>> disk;
    Payoff::Change<HealthLevel> level;
};

void PrintTo(const PayoffCase& c, std::ostream* out) {
    *out << c.name;
}

class Payoffs : public ::testing::TestWithParam<PayoffCase> {};

TEST_P(Payoffs, NeedARestartThatWasChosenOrDueAndThatImprovedEnough) {
    const PayoffCase& c = GetParam();
    const auto payoff = Payoff::make(RestartRecord{after, c.kind, c.before, c.after}, c.thresholds);
    if (!c.paysOff) {
        EXPECT_FALSE(payoff.has_value());
        return;
    }
    ASSERT_TRUE(payoff.has_value());
    EXPECT_EQ(payoff->id, "boot-after");
    EXPECT_EQ(payoff->swap, c.swap);
    EXPECT_EQ(payoff->pressure, c.pressure);
    EXPECT_EQ(payoff->disk, c.disk);
    EXPECT_EQ(payoff->diskCapacity, std::nullopt);
    EXPECT_EQ(payoff->level, c.level);
    EXPECT_EQ(payoff->swapThreshold, c.thresholds.swapUsed);
}

using P = MemoryPressure;
using L = HealthLevel;
const auto none = std::nullopt;
const RestartRecord::After afterNormal = read(reading(P::normal, 0, 0, 1000));

INSTANTIATE_TEST_SUITE_P(Records, Payoffs,
                         ::testing::Values(PayoffCase{"Pending",
                                                      suggested(none),
                                                      reading(P::critical, 8 * swapLimit),
                                                      pending,
                                                      counting,
                                                      false,
                                                      none,
                                                      none,
                                                      none,
                                                      {}},
                                           PayoffCase{"Missed",
                                                      suggested(none),
                                                      reading(P::critical, 8 * swapLimit),
                                                      missed,
                                                      counting,
                                                      false,
                                                      none,
                                                      none,
                                                      none,
                                                      {}},
                                           PayoffCase{"RestartedFromGreen",
                                                      restarted,
                                                      reading(P::normal, swapLimit),
                                                      afterNormal,
                                                      counting,
                                                      false,
                                                      none,
                                                      none,
                                                      none,
                                                      {}},
                                           PayoffCase{"StartedUpFromGreen",
                                                      startedUp(5000),
                                                      reading(P::normal, swapLimit),
                                                      afterNormal,
                                                      counting,
                                                      false,
                                                      none,
                                                      none,
                                                      none,
                                                      {}},
                                           PayoffCase{"SuggestedSwapDownExactly512MiB",
                                                      suggested(none),
                                                      reading(P::normal, 1024 * MiB),
                                                      read(reading(P::normal, 512 * MiB)),
                                                      counting,
                                                      true,
                                                      Payoff::Change<std::uint64_t>{1024 * MiB, 512 * MiB},
                                                      none,
                                                      none,
                                                      {L::green, L::green}},
                                           PayoffCase{"SuggestedSwapDownAByteLess",
                                                      suggested(none),
                                                      reading(P::normal, 1024 * MiB),
                                                      read(reading(P::normal, 512 * MiB + 1)),
                                                      counting,
                                                      false,
                                                      none,
                                                      none,
                                                      none,
                                                      {}},
                                           PayoffCase{"RestartedFromHeavySwap",
                                                      restarted,
                                                      reading(P::normal, swapLimit + 1),
                                                      afterNormal,
                                                      counting,
                                                      true,
                                                      Payoff::Change<std::uint64_t>{swapLimit + 1, 0},
                                                      none,
                                                      none,
                                                      {L::yellow, L::green}},
                                           PayoffCase{"WarningToNormalCounted",
                                                      restarted,
                                                      reading(P::warning, 0),
                                                      afterNormal,
                                                      counting,
                                                      true,
                                                      none,
                                                      Payoff::Change<P>{P::warning, P::normal},
                                                      none,
                                                      {L::yellow, L::green}},
                                           PayoffCase{"WarningToNormalLongUp",
                                                      restarted,
                                                      reading(P::warning, 0, none, week + 1),
                                                      afterNormal,
                                                      counting,
                                                      true,
                                                      none,
                                                      Payoff::Change<P>{P::warning, P::normal},
                                                      none,
                                                      {L::red, L::green}},
                                           PayoffCase{"WarningToNormalNotCounted",
                                                      restarted,
                                                      reading(P::warning, 0),
                                                      afterNormal,
                                                      notCounting,
                                                      false,
                                                      none,
                                                      none,
                                                      none,
                                                      {}},
                                           PayoffCase{"CriticalToWarning",
                                                      restarted,
                                                      reading(P::critical, 0),
                                                      read(reading(P::warning, 0, none, 1000)),
                                                      counting,
                                                      true,
                                                      none,
                                                      Payoff::Change<P>{P::critical, P::warning},
                                                      none,
                                                      {L::red, L::yellow}},
                                           PayoffCase{"NormalToWarning",
                                                      suggested(none),
                                                      reading(P::normal, 0),
                                                      read(reading(P::warning, 0, none, 1000)),
                                                      counting,
                                                      false,
                                                      none,
                                                      none,
                                                      none,
                                                      {}},
                                           PayoffCase{"DiskUpByABillionLessOne",
                                                      suggested(none),
                                                      reading(P::normal, 0, 5'000'000'000),
                                                      read(reading(P::normal, 0, 5'999'999'999)),
                                                      counting,
                                                      false,
                                                      none,
                                                      none,
                                                      none,
                                                      {}},
                                           PayoffCase{"DiskUpByABillion",
                                                      suggested(none),
                                                      reading(P::normal, 0, 5'000'000'000),
                                                      read(reading(P::normal, 0, 6'000'000'000)),
                                                      counting,
                                                      true,
                                                      none,
                                                      none,
                                                      Payoff::Change<std::int64_t>{5'000'000'000, 6'000'000'000},
                                                      {L::green, L::green}},
                                           PayoffCase{"DiskUnknownBefore",
                                                      suggested(none),
                                                      reading(P::normal, 0),
                                                      read(reading(P::normal, 0, 9'000'000'000)),
                                                      counting,
                                                      false,
                                                      none,
                                                      none,
                                                      none,
                                                      {}},
                                           PayoffCase{"DiskUnknownAfter",
                                                      suggested(none),
                                                      reading(P::normal, 0, 0),
                                                      read(reading(P::normal, 0)),
                                                      counting,
                                                      false,
                                                      none,
                                                      none,
                                                      none,
                                                      {}},
                                           PayoffCase{"SwapFromZeroToTheMost",
                                                      suggested(none),
                                                      reading(P::normal, 0),
                                                      read(reading(P::normal, u64max)),
                                                      counting,
                                                      false,
                                                      none,
                                                      none,
                                                      none,
                                                      {}},
                                           PayoffCase{"SwapFromTheMostToZero",
                                                      suggested(none),
                                                      reading(P::normal, u64max),
                                                      read(reading(P::normal, 0)),
                                                      counting,
                                                      true,
                                                      Payoff::Change<std::uint64_t>{u64max, 0},
                                                      none,
                                                      none,
                                                      {L::yellow, L::green}},
                                           PayoffCase{"DiskFromTheLeastToTheMost",
                                                      suggested(none),
                                                      reading(P::normal, 0, i64min),
                                                      read(reading(P::normal, 0, i64max)),
                                                      counting,
                                                      false,
                                                      none,
                                                      none,
                                                      none,
                                                      {}},
                                           PayoffCase{"DiskFromMinusOneToTheMost",
                                                      suggested(none),
                                                      reading(P::normal, 0, -1),
                                                      read(reading(P::normal, 0, i64max)),
                                                      counting,
                                                      false,
                                                      none,
                                                      none,
                                                      none,
                                                      {}},
                                           PayoffCase{"DiskFromTheMostToTheLeast",
                                                      suggested(none),
                                                      reading(P::normal, 0, i64max),
                                                      read(reading(P::normal, 0, i64min)),
                                                      counting,
                                                      false,
                                                      none,
                                                      none,
                                                      none,
                                                      {}},
                                           PayoffCase{"DiskFromZeroToTheMost",
                                                      suggested(none),
                                                      reading(P::normal, 0, 0),
                                                      read(reading(P::normal, 0, i64max)),
                                                      counting,
                                                      true,
                                                      none,
                                                      none,
                                                      Payoff::Change<std::int64_t>{0, i64max},
                                                      {L::green, L::green}}),
                         [](const auto& info) { return std::string(info.param.name); });

Payoff payoffOf(std::optional<Payoff::Change<std::uint64_t>> swap, std::optional<Payoff::Change<P>> pressure,
                std::optional<Payoff::Change<std::int64_t>> disk) {
    Payoff payoff;
    payoff.id = "boot-after";
    payoff.swap = swap;
    payoff.pressure = pressure;
    payoff.disk = disk;
    return payoff;
}

TEST(RestartPayoffTexts, SummaryNamesSwapAndPressureBeforeDiskInEnglish) {
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const Payoff::Change<std::uint64_t> swap{6 * 1024 * MiB, 1024 * MiB};
    const Payoff::Change<std::int64_t> disk{41'000'000'000, 58'000'000'000};
    const struct {
        Payoff payoff;
        const char* summary;
    } cases[] = {
        {payoffOf(swap, none, none), "Swap down 5 GB."},
        {payoffOf(swap, Payoff::Change<P>{P::critical, P::warning}, none), "Swap down 5 GB, pressure down to warning."},
        {payoffOf(swap, Payoff::Change<P>{P::warning, P::normal}, disk), "Swap down 5 GB, pressure back to normal."},
        {payoffOf(none, Payoff::Change<P>{P::critical, P::warning}, disk), "Pressure down to warning."},
        {payoffOf(none, Payoff::Change<P>{P::critical, P::normal}, none), "Pressure back to normal."},
        {payoffOf(swap, none, disk), "Swap down 5 GB."},
        {payoffOf(none, none, disk), "17 GB more free disk."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.payoff.summary(english), QString::fromUtf8(c.summary));
    }
    EXPECT_EQ(cases[0].payoff.announcement(english), QStringLiteral("After the restart. Swap down 5 GB."));
}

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
