/*
 * Tests SwapHistory, which keeps dated swap-use samples and drops those more than window seconds
 * older than the date being recorded. Growth over a span is the rise from the sample span seconds
 * back to the latest one. It is given only when no drop lies between them and the history reaches
 * back far enough. Samples that left the window stay gone even if the window widens later.
 */
#include "health/SwapHistory.h"

#include <gtest/gtest.h>

namespace tolvenmark {
namespace {

// Decimal megabyte, so 100 * mb is 100,000,000 bytes.
constexpr std::uint64_t mb = 1'000'000;

struct Record {
    double at;
    std::uint64_t used;
};

struct HistoryCase {
    const char* name;
    std::vector<Record> records;
    double span;
    std::vector<double> keptDates;
    std::optional<std::uint64_t> growth;
};

class SwapHistoryEdges : public ::testing::TestWithParam<HistoryCase> {};
void PrintTo(const HistoryCase& c, std::ostream* os) {
    *os << c.name;
}

TEST_P(SwapHistoryEdges, KeepsTheWindowAndMeasuresGrowth) {
    const HistoryCase& c = GetParam();
    SwapHistory history;
    // One hour: a sample stays while it is at most 3600 s older than the one being recorded.
    history.window = 3600;
    for (const Record& record : c.records) {
        history.record(record.used, Date{record.at});
    }
    std::vector<double> kept;
    for (const SwapHistory::Sample& sample : history.samples) {
        kept.push_back(sample.date.seconds);
    }
    EXPECT_EQ(kept, c.keptDates);
    EXPECT_EQ(history.growth(c.span), c.growth);
}

// With samples at 0 and 3600, the older one is exactly 3600 s old and stays; at 3601 it drops. In
// the plateau case, growth over 1800 s is 300 - 100 = 200 MB, because an equal step is not a drop,
// while a dip to 150 gives none. At 3700 the sample at 0 goes and the one at 100 stays, so the
// fall from 300 is forgotten and growth is 200 - 100 = 100 MB. A span reaching past the oldest
// kept sample gives none.
INSTANTIATE_TEST_SUITE_P(
    Cases, SwapHistoryEdges,
    ::testing::Values(
        HistoryCase{"SampleAtTheWindowEdgeStays", {{0, 100 * mb}, {3600, 100 * mb}}, 3600, {0, 3600}, 0},
        HistoryCase{"SampleOneSecondOlderDrops", {{0, 100 * mb}, {3601, 150 * mb}}, 0, {3601}, 0},
        HistoryCase{"OneSampleHasNoGrowthOverAPositiveSpan", {{0, 100 * mb}}, 1, {0}, std::nullopt},
        HistoryCase{"ADropBreaksTheGrowth",
                    {{0, 100 * mb}, {600, 200 * mb}, {1200, 150 * mb}, {1800, 300 * mb}},
                    1800,
                    {0, 600, 1200, 1800},
                    std::nullopt},
        HistoryCase{"APlateauStillGrows",
                    {{0, 100 * mb}, {600, 200 * mb}, {1200, 200 * mb}, {1800, 300 * mb}},
                    1800,
                    {0, 600, 1200, 1800},
                    200 * mb},
        HistoryCase{"ShrinkingSwapDoesNotGrow", {{0, 300 * mb}, {600, 200 * mb}}, 600, {0, 600}, std::nullopt},
        HistoryCase{"FlatSwapGrowsByZero", {{0, 100 * mb}, {600, 100 * mb}}, 600, {0, 600}, 0},
        HistoryCase{"SpanLongerThanTheSamples", {{0, 100 * mb}, {600, 200 * mb}}, 601, {0, 600}, std::nullopt},
        HistoryCase{"SpanLongerThanTheWindow",
                    {{0, 100 * mb}, {1800, 200 * mb}, {3600, 300 * mb}},
                    3601,
                    {0, 1800, 3600},
                    std::nullopt},
        HistoryCase{"ADropThatLeftTheWindowIsForgotten",
                    {{0, 300 * mb}, {100, 100 * mb}, {3700, 200 * mb}},
                    3600,
                    {100, 3700},
                    100 * mb},
        HistoryCase{"ASampleDatedLaterStays", {{5000, 100 * mb}, {1000, 200 * mb}}, 0, {5000, 1000}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SwapHistory, AWiderWindowBringsNoDroppedSampleBack) {
    SwapHistory history;
    history.window = 3600;
    history.record(100 * mb, Date{0});
    history.record(200 * mb, Date{3601});
    // The sample at 0 was already dropped at 3601, so widening the window cannot bring it back;
    // only 3601 and 3700 remain.
    history.window = 5400;
    history.record(300 * mb, Date{3700});
    ASSERT_EQ(history.samples.size(), 2u);
    EXPECT_EQ(history.samples.front(), (SwapHistory::Sample{Date{3601}, 200 * mb}));
}

} // namespace
} // namespace tolvenmark
