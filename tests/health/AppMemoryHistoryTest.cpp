/*
 * Checks AppMemoryHistory against known timelines. The cases cover thinning samples older than two
 * hours into quarter-hour buckets, recording scans that follow the ten largest apps while counting
 * every app's footprint, and starting a new entry when a pid changes app. Further cases cover
 * window-close dates, quiet marks and their 600-second settle time, growth from a low point, and
 * forget(). Every time is an offset in seconds from a fixed base on a bucket boundary, so each
 * bucket's edges are plain numbers. record() takes the scan, its time, whether to take quiet
 * marks, then a quittable test and a browser test.
 */
#include "health/AppMemoryHistory.h"

#include <gtest/gtest.h>

namespace tolvenmark {
namespace {

using Quiet = AppMemoryHistory::Quiet;
using Sample = AppMemoryHistory::Sample;

// 2^30 bytes, so footprints read as whole gigabytes.
constexpr std::uint64_t GiB = 1073741824;

// A quarter-hour boundary of the reference clock (800000 buckets of 900 s).
constexpr Date base{720000000.0};

Date at(double offset) {
    return base + offset;
}

// Without a mark, a sample counts as not quiet.
Sample sample(double offset, std::uint64_t footprint, std::optional<Quiet> quiet = std::nullopt) {
    return Sample{at(offset), footprint, quiet};
}

// A null windows value means the scan could not count the windows, and processCount is always 1
// here.
AppMemory app(const char* name, pid_t pid, std::uint64_t footprint, std::optional<std::int64_t> windows = std::nullopt,
              std::optional<Date> inBackgroundSince = std::nullopt) {
    AppMemory memory;
    memory.name = QString::fromUtf8(name);
    memory.pid = pid;
    memory.footprint = footprint;
    memory.processCount = 1;
    memory.windowCount = windows;
    memory.inBackgroundSince = inBackgroundSince;
    return memory;
}

// Passed as record()'s last two arguments, these say that every pid can be quit and that none is a
// browser.
const AppMemoryHistory::Test yes = [](pid_t) { return true; };
const AppMemoryHistory::Test no = [](pid_t) { return false; };

struct CompactCase {
    const char* name;
    std::vector<Sample> samples;
    double now; // offset from base
    std::vector<Sample> expected;
};

void PrintTo(const CompactCase& c, std::ostream* out) {
    *out << c.name;
}

class CompactTest : public testing::TestWithParam<CompactCase> {};

// compact() is called on an empty history, so the result depends only on the samples passed in and
// "now".
TEST_P(CompactTest, ThinsOldBucketsToTheirLowAndHigh) {
    const CompactCase& row = GetParam();
    EXPECT_EQ(AppMemoryHistory{}.compact(row.samples, at(row.now)), row.expected);
}

// Samples in [0, 900) share a bucket; "now" 8000 makes every sample before 800 older than two hours.
INSTANTIATE_TEST_SUITE_P(
    Rows, CompactTest,
    testing::Values(CompactCase{"HighTakesTheMarkOfTheDroppedSample",
                                {sample(0, 5), sample(100, 9), sample(200, 7, Quiet::inBackground)},
                                8000,
                                {sample(0, 5), sample(100, 9, Quiet::inBackground)}},
                    CompactCase{"ClosedWindowsWinOverBackgroundAmongDropped",
                                {sample(0, 5), sample(100, 9), sample(200, 7, Quiet::inBackground),
                                 sample(300, 6, Quiet::windowsClosed)},
                                8000,
                                {sample(0, 5), sample(100, 9, Quiet::windowsClosed)}},
                    CompactCase{
                        "HighKeepsItsOwnMarkAndLowNeverTakesOne",
                        {sample(0, 5), sample(100, 9, Quiet::inBackground), sample(200, 7, Quiet::windowsClosed)},
                        8000,
                        {sample(0, 5), sample(100, 9, Quiet::inBackground)}},
                    CompactCase{"LowAfterHighStaysInTimeOrder",
                                {sample(0, 9), sample(100, 7, Quiet::windowsClosed), sample(200, 5)},
                                8000,
                                {sample(0, 9, Quiet::windowsClosed), sample(200, 5)}},
                    CompactCase{"FirstOfEqualLowsAndHighs",
                                {sample(0, 6), sample(100, 2), sample(200, 8), sample(300, 2), sample(400, 8)},
                                8000,
                                {sample(100, 2), sample(200, 8)}},
                    CompactCase{"EqualFootprintsKeepFirstAndLast",
                                {sample(0, 4), sample(100, 4, Quiet::inBackground), sample(200, 4)},
                                8000,
                                {sample(0, 4), sample(200, 4, Quiet::inBackground)}},
                    CompactCase{"TwoInOneBucketStay",
                                {sample(0, 5), sample(100, 9), sample(1000, 3), sample(1100, 4), sample(1200, 1)},
                                9000,
                                {sample(0, 5), sample(100, 9), sample(1100, 4), sample(1200, 1)}},
                    CompactCase{"ExactlyTwoOldSamplesAreLeftAlone",
                                {sample(0, 5), sample(100, 9), sample(800, 7), sample(850, 6)},
                                7400,
                                {sample(0, 5), sample(100, 9), sample(800, 7), sample(850, 6)}},
                    CompactCase{"RunsStraddlingABucketBoundary",
                                {sample(700, 5), sample(800, 3), sample(850, 4), sample(900, 2), sample(950, 6)},
                                9000,
                                {sample(700, 5), sample(800, 3), sample(900, 2), sample(950, 6)}},
                    CompactCase{"BucketsAreAlignedToTheClockNotTheFirstSample",
                                {sample(-100, 5), sample(-50, 6), sample(0, 7), sample(50, 8)},
                                9000,
                                {sample(-100, 5), sample(-50, 6), sample(0, 7), sample(50, 8)}},
                    CompactCase{"ExactlyTwoHoursOldIsNotThinned",
                                {sample(0, 5), sample(100, 9), sample(200, 7), sample(300, 1), sample(400, 2)},
                                7500, // 300 is exactly 7200 s old
                                {sample(0, 5), sample(100, 9), sample(300, 1), sample(400, 2)}}),
    [](const testing::TestParamInfo<CompactCase>& info) { return std::string(info.param.name); });

// At 7601 the cutoff is 401, so only 0, 200 and 400 are old. Their bucket keeps low 0 (5) and high
// 200 (9), and 200 takes the mark of the dropped 400.
TEST(AppMemoryHistoryTest, AReducedBucketIsReducedAgainWhenLaterSamplesAge) {
    AppMemoryHistory history;
    const std::vector<std::pair<double, std::uint64_t>> scans{{0, 5}, {200, 9}, {400, 7}, {600, 3}, {800, 8}};
    for (const auto& [offset, footprint] : scans) {
        history.record({app("Foo", 10, footprint, std::nullopt, at(-200))}, at(offset), true, yes, no);
    }
    // The samples at 400, 600 and 800 were quiet (in the background for 600 s or more).
    history.record({app("Foo", 10, 1)}, at(7601), false, yes, no);
    EXPECT_EQ(
        history.history.at(10).samples,
        (std::vector<Sample>{sample(0, 5), sample(200, 9, Quiet::inBackground), sample(600, 3, Quiet::inBackground),
                             sample(800, 8, Quiet::inBackground), sample(7601, 1)}));

    // At 8001 the cutoff is 801, so 0, 200, 600 and 800 share a bucket. Low 600 (3) and high 200
    // (9) stay in time order, and 200 keeps its own mark over 800's.
    history.record({app("Foo", 10, 2)}, at(8001), false, yes, no);
    EXPECT_EQ(history.history.at(10).samples,
              (std::vector<Sample>{sample(200, 9, Quiet::inBackground), sample(600, 3, Quiet::inBackground),
                                   sample(7601, 1), sample(8001, 2)}));
}

// Footprints run from 19 GiB for pid 101 down to 8 GiB for pid 112. Only the top ten get history,
// but the total sums all twelve: (19 + 8) * 12 / 2 = 162.
TEST(AppMemoryHistoryTest, FollowsTheLargestAppsAndCountsEveryApp) {
    AppMemoryHistory history;
    std::vector<AppMemory> scan;
    for (pid_t pid = 1; pid <= 12; ++pid) {
        scan.push_back(app("App", 100 + pid, static_cast<std::uint64_t>(20 - pid) * GiB));
    }
    history.record(scan, at(0), false, yes, no);
    ASSERT_EQ(history.apps.size(), 10u);
    EXPECT_EQ(history.apps.front().pid, 101);
    EXPECT_EQ(history.apps.back().pid, 110);
    EXPECT_EQ(history.history.size(), 10u);
    EXPECT_EQ(history.totalFootprint, 162 * GiB);

    // Dropped from the top list: kept until its last sample is older than a day.
    history.record({app("App", 101, 1 * GiB)}, at(86400), false, yes, no);
    EXPECT_EQ(history.apps.size(), 1u);
    EXPECT_EQ(history.history.size(), 10u);
    // At 86400 the other entries' last samples are exactly a day old and stay. At 86401 they are
    // older and go, and so does pid 101's sample at 0.
    history.record({app("App", 101, 1 * GiB)}, at(86401), false, yes, no);
    EXPECT_EQ(history.history.size(), 1u);
    EXPECT_EQ(history.history.at(101).samples.size(), 2u); // the first sample aged out
}

TEST(AppMemoryHistoryTest, APidTakenOverByAnotherAppStartsANewEntry) {
    AppMemoryHistory history;
    int browserQuestions = 0;
    int quitQuestions = 0;
    // The browser test answers yes only on its first call, and the quit test answers no only on
    // its second. The counters show how often each is asked.
    const AppMemoryHistory::Test browser = [&](pid_t) { return ++browserQuestions == 1; };
    const AppMemoryHistory::Test quit = [&](pid_t) { return ++quitQuestions != 2; };

    history.record({app("Foo", 10, 1 * GiB)}, at(0), false, quit, browser);
    history.record({app("Foo", 10, 3 * GiB)}, at(300), false, quit, browser);
    // Across two scans of the same app, the quit test was asked each time but the browser test
    // only once, so a browser answer lasts for the entry.
    EXPECT_EQ(browserQuestions, 1);
    EXPECT_EQ(quitQuestions, 2);
    EXPECT_TRUE(history.apps.front().isBrowser);
    EXPECT_FALSE(history.apps.front().isQuittable);
    EXPECT_EQ(history.apps.front().growth(), (AppMemoryHistory::Growth{2 * GiB, at(0)}));

    // Same pid but a new name: the old samples are dropped and both tests are asked afresh. The
    // browser test now answers no and the quit test yes.
    history.record({app("Bar", 10, 2 * GiB)}, at(600), false, quit, browser);
    EXPECT_EQ(browserQuestions, 2);
    const AppMemoryHistory::App& bar = history.history.at(10);
    EXPECT_EQ(bar.name, QStringLiteral("Bar"));
    EXPECT_FALSE(bar.isBrowser);
    EXPECT_TRUE(bar.isQuittable);
    EXPECT_EQ(bar.samples, (std::vector<Sample>{sample(600, 2 * GiB)}));
    // A single sample has no earlier low point, so there is no growth.
    EXPECT_EQ(bar.growth(), std::nullopt);
}

TEST(AppMemoryHistoryTest, WindowCountsRememberWhenWindowsClosed) {
    struct Step {
        const char* name;
        std::optional<std::int64_t> count;
        std::optional<std::int64_t> expectedCount;
        std::optional<Date> expectedClosedAt;
    };
    // Scans are 300 s apart. A drop in count dates the close, an unknown count keeps both values,
    // an equal count keeps the date, and a rise clears it.
    const std::vector<Step> steps{
        {"first count", 5, 5, std::nullopt},
        {"fewer windows", 3, 3, at(300)},
        {"no count keeps both", std::nullopt, 3, at(300)},
        {"same count keeps the date", 3, 3, at(300)},
        {"more windows clear the date", 4, 4, std::nullopt},
        {"no count again", std::nullopt, 4, std::nullopt},
    };
    AppMemoryHistory history;
    double offset = 0;
    for (const Step& step : steps) {
        history.record({app("Foo", 10, 1 * GiB, step.count)}, at(offset), false, yes, no);
        const AppMemoryHistory::App& entry = history.history.at(10);
        EXPECT_EQ(entry.windowCount, step.expectedCount) << step.name;
        EXPECT_EQ(entry.windowsClosedAt, step.expectedClosedAt) << step.name;
        offset += 300;
    }
}

TEST(AppMemoryHistoryTest, QuietMarksNeedTheSettleTime) {
    struct Case {
        const char* name;
        std::optional<double> closedAgo;     // windows fell this long before the scan
        std::optional<double> backgroundFor; // in the background this long at the scan
        bool tracksQuiet;
        std::optional<Quiet> expected;
    };
    const std::vector<Case> cases{
        {"windows closed 599 s ago", 599, std::nullopt, true, std::nullopt},
        {"windows closed 600 s ago", 600, std::nullopt, true, Quiet::windowsClosed},
        {"background 599 s", std::nullopt, 599, true, std::nullopt},
        {"background 600 s", std::nullopt, 600, true, Quiet::inBackground},
        {"both qualify: closed windows win", 700, 900, true, Quiet::windowsClosed},
        {"closed too recently, background long enough", 599, 900, true, Quiet::inBackground},
        {"marks not taken", 700, 900, false, std::nullopt},
    };
    for (const Case& row : cases) {
        AppMemoryHistory history;
        const Date scan = at(5000);
        std::optional<Date> since;
        if (row.backgroundFor) {
            since = scan - *row.backgroundFor;
        }
        if (row.closedAgo) {
            // Five windows one second earlier and then two at scan - closedAgo set windowsClosedAt
            // to exactly that time. The scan below keeps the date because its count is the same.
            history.record({app("Foo", 10, 1 * GiB, 5)}, scan - *row.closedAgo - 1, false, yes, no);
            history.record({app("Foo", 10, 1 * GiB, 2)}, scan - *row.closedAgo, false, yes, no);
        }
        // Only this scan's quiet flag matters, since only the last sample's mark is checked.
        history.record({app("Foo", 10, 1 * GiB, 2, since)}, scan, row.tracksQuiet, yes, no);
        EXPECT_EQ(history.history.at(10).samples.back().quiet, row.expected) << row.name;
    }
}

TEST(AppMemoryHistoryTest, GrowthFromTheLowPointBeforeTheLastSample) {
    struct Case {
        const char* name;
        std::vector<std::uint64_t> gigabytes; // one sample per 300 s from base
        std::optional<AppMemoryHistory::Growth> expected;
    };
    // Growth runs from the first lowest sample before the last one to the last sample. For
    // {3,1,4,1,5} the low is 1 at 300 and growth is 5 - 1 = 4. A last sample below the low gives
    // 0, dated at the low.
    const std::vector<Case> cases{
        {"no samples", {}, std::nullopt},
        {"one sample", {3}, std::nullopt},
        {"grew since the first low point", {3, 1, 4, 1, 5}, AppMemoryHistory::Growth{4 * GiB, at(300)}},
        {"last below the low point", {5, 3}, AppMemoryHistory::Growth{0, at(0)}},
        {"the last is not a low point", {4, 6, 2}, AppMemoryHistory::Growth{0, at(0)}},
    };
    for (const Case& row : cases) {
        AppMemoryHistory::App entry;
        double offset = 0;
        for (const std::uint64_t gb : row.gigabytes) {
            entry.samples.push_back(sample(offset, gb * GiB));
            offset += 300;
        }
        EXPECT_EQ(entry.growth(), row.expected) << row.name;
        // An entry with no samples reports a latest footprint of 0.
        EXPECT_EQ(entry.latestFootprint(), row.gigabytes.empty() ? 0 : row.gigabytes.back() * GiB) << row.name;
    }
}

TEST(AppMemoryHistoryTest, ForgetRemovesTheAppAndItsFootprint) {
    AppMemoryHistory history;
    history.record({app("Foo", 10, 3 * GiB), app("Bar", 20, 1 * GiB)}, at(0), false, yes, no);
    // An unknown pid changes nothing.
    history.forget(99);
    EXPECT_EQ(history.totalFootprint, 4 * GiB);

    history.forget(20);
    EXPECT_EQ(history.totalFootprint, 3 * GiB);
    ASSERT_EQ(history.apps.size(), 1u);
    EXPECT_EQ(history.apps.front().pid, 10);
    EXPECT_EQ(history.history.count(20), 0u);

    // forget() subtracts the app's last footprint. Here 1 - 3 would wrap, and the check below
    // expects the total to stop at 0.
    history.totalFootprint = 1 * GiB; // below the app's last footprint
    history.forget(10);
    EXPECT_EQ(history.totalFootprint, 0u);
    EXPECT_TRUE(history.apps.empty());
    EXPECT_TRUE(history.history.empty());
}

} // namespace
} // namespace tolvenmark
