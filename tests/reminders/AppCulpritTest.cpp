/*
 * Tests how AppCulprit rates an app's memory samples and whom it blames. Samples come from mib and
 * trackedApp and histories from historyOf, all judged under rules for a 16 GiB machine. One table
 * checks classifyGrowth's split into not grown, settled and growing, along with the quiet kind a
 * growth happened in. Another checks which pid find picks or vetoes. Plain tests check the fields
 * a picked culprit carries.
 */
#include "reminders/AppCulprit.h"

#include "AppHistoryBuilder.h"
#include "reminders/ReminderRules.h"

#include <gtest/gtest.h>

namespace tolvenmark {
namespace {

using namespace testing;
using Quiet = AppMemoryHistory::Quiet;
using Trend = AppCulprit::GrowthTrend;
using Kind = Trend::Kind;

constexpr auto windowsClosed = Quiet::windowsClosed;
constexpr auto inBackground = Quiet::inBackground;

// Under these rules the cases show that a rise of 1 GiB from the lowest sample is enough to grow.
// They also show 256 MiB, a quarter of that, as the step for settling and for quiet stretches.
ReminderRules rulesFor16GiB() {
    ReminderRules rules;
    rules.physicalMemory = 16 * GiB;
    return rules;
}

struct ClassifyCase {
    const char* name;
    std::vector<At> samples;
    Trend trend;
};

void PrintTo(const ClassifyCase& c, std::ostream* out) {
    *out << c.name;
}

class ClassifyGrowth : public ::testing::TestWithParam<ClassifyCase> {};

TEST_P(ClassifyGrowth, TellsGrowingFromSettled) {
    const ClassifyCase& c = GetParam();
    EXPECT_EQ(AppCulprit::classifyGrowth(trackedApp(QStringLiteral("App"), 100, c.samples), rulesFor16GiB()), c.trend);
}

// The plain trends carry no quiet kind; growth seen while in use, or in a quiet stretch that rose
// under 256 MiB, reads as one of these.
const Trend notGrown{Kind::notGrown, std::nullopt};
const Trend settled{Kind::settled, std::nullopt};
const Trend growing{Kind::growing, std::nullopt};

// In ExactlyAQuarterGivenBackSettles, the rise from 1024 to a 5120 MiB peak is 4096 MiB, and the
// newest sample gives back 1024, a quarter, so it settles. In LevelledOffAnHourAgo, the newest
// 3277 MiB is 205 MiB above the sample an hour earlier, under 256, so it settles, while 3328
// grows. In LowestIsTheFirstOfEqualMinimums, starting from the first 1024 gives a 2048 MiB rise
// with 972 given back; the second would give back nothing.
INSTANTIATE_TEST_SUITE_P(
    Samples, ClassifyGrowth,
    ::testing::Values(
        ClassifyCase{"OneSample", {mib(0, 9000)}, notGrown},
        ClassifyCase{"ARiseOfExactlyQuitGrowthCounts", {mib(0, 2048), mib(600, 1024), mib(1200, 2048)}, growing},
        ClassifyCase{"OneByteShortDoesNot", {At{0, GiB}, At{600, 2 * GiB - 1}}, notGrown},
        ClassifyCase{"NewestBelowTheLowestDoesNotWrap", {mib(0, 5120), mib(600, 1024)}, notGrown},
        ClassifyCase{"NearTheTopOfTheRangeDoesNotWrap", {At{0, UINT64_MAX - 10}, At{600, UINT64_MAX}}, notGrown},
        ClassifyCase{"LowestIsTheFirstOfEqualMinimums",
                     {mib(0, 1024), mib(600, 3072), mib(1200, 1024), mib(4000, 2100), mib(4200, 2100)},
                     // From the first 1 GiB the peak of 3 GiB was given back by more than a quarter.
                     settled},
        ClassifyCase{"ExactlyAQuarterGivenBackSettles", {mib(0, 1024), mib(600, 5120), mib(1200, 4096)}, settled},
        ClassifyCase{"JustUnderAQuarterGivenBackGrows", {At{0, GiB}, At{600, 5 * GiB}, At{1200, 4 * GiB + 1}}, growing},
        ClassifyCase{"LevelledOffAnHourAgo", {mib(0, 1024), mib(3600, 3072), mib(7200, 3277)}, settled},
        ClassifyCase{"StillGrowingByAQuarterOfQuitGrowth", {mib(0, 1024), mib(3600, 3072), mib(7200, 3328)}, growing},
        ClassifyCase{
            "LevelSampleOneSecondTooYoungIsNotTheOne", {mib(0, 1024), mib(3601, 3072), mib(7200, 3277)}, growing},
        ClassifyCase{"LevelSampleThatHadNotGrownYet", {mib(0, 1024), mib(3600, 1536), mib(7200, 2662)}, growing},
        ClassifyCase{"GrewWithWindowsClosedThenInBackground",
                     {mib(0, 1024), mib(600, 1024, windowsClosed), mib(1200, 1331, windowsClosed), mib(1800, 1331),
                      mib(2400, 1331, inBackground), mib(3000, 2560, inBackground)},
                     Trend{Kind::growing, windowsClosed}},
        ClassifyCase{"GrewInBackground",
                     {mib(0, 1024), mib(600, 1024, inBackground), mib(1200, 2560, inBackground)},
                     Trend{Kind::growing, inBackground}},
        ClassifyCase{"MixedKindsFormOneStretch",
                     {mib(0, 1024), mib(600, 1024, inBackground), mib(1200, 1280, windowsClosed), mib(1800, 2560)},
                     Trend{Kind::growing, windowsClosed}},
        ClassifyCase{"GrewOnlyWhileInUse",
                     {mib(0, 1024), mib(600, 1100, inBackground), mib(1200, 1100), mib(1800, 2560)},
                     growing},
        ClassifyCase{"AStretchThatFellAndClimbedAQuarterCounts",
                     {mib(0, 100), mib(600, 600, inBackground), mib(1200, 300, inBackground),
                      mib(1800, 556, inBackground), mib(2400, 1700)},
                     Trend{Kind::growing, inBackground}},
        ClassifyCase{"AStretchThatClimbedJustUnderAQuarterDoesNot",
                     {mib(0, 100), mib(600, 600, inBackground), mib(1200, 300, inBackground),
                      mib(1800, 555, inBackground), mib(2400, 1700)},
                     growing},
        ClassifyCase{"QuietBeforeTheLowestIsNotScanned",
                     {mib(0, 2000, inBackground), mib(600, 2400, inBackground), mib(1200, 1000), mib(1800, 2100)},
                     growing}),
    [](const auto& info) { return std::string(info.param.name); });

// Samples of an app that grew 2 GiB in an hour while in use, to 4 GiB.
std::vector<At> grewTwoGiB() {
    // A rise of 2 GiB from 1000 s to 4600 s, the 3600 s the culprit's growth reports.
    return {mib(1000, 2048), mib(2800, 3072), mib(4600, 4096)};
}
// Samples of an app that stayed at `size` MiB.
std::vector<At> flat(std::uint64_t size) {
    // Two samples an hour apart at one size, so there is no rise at all.
    return {mib(1000, size), mib(4600, size)};
}

TEST(FindCulprit, PicksAGrowerWithALargeShareAndQuotesItsGrowth) {
    AppMemoryHistory::App grower = trackedApp(QStringLiteral("Browser"), 200, grewTwoGiB());
    grower.isBrowser = true;
    // 2 GiB of the grower's 4 GiB footprint is exactly half, which does not count as mostly
    // started processes; 2 GiB + 1 does, as the next test shows.
    grower.startedFootprint = 2 * GiB; // exactly half: not mostly started processes
    const AppMemoryHistory history =
        historyOf({grower, trackedApp(QStringLiteral("Editor"), 300, flat(1024))}, 16 * GiB);

    const auto culprit = AppCulprit::find(history, rulesFor16GiB(), false);

    ASSERT_TRUE(culprit);
    // The share is 4 GiB of the 16 GiB total, 0.25. Growth is 2 GiB over 3600 s with no quiet
    // kind, since every sample was taken in use.
    EXPECT_EQ(*culprit, (AppCulprit{QStringLiteral("Browser"), 200, 4 * GiB, 0.25,
                                    AppCulprit::Growth{2 * GiB, 3600, std::nullopt}, false, true}));
    EXPECT_EQ(culprit->target(), (QuitTarget{QStringLiteral("Browser"), 200}));
}

TEST(FindCulprit, CountsAnAppMostlyInItsStartedProcesses) {
    AppMemoryHistory::App grower = trackedApp(QStringLiteral("Terminal"), 200, grewTwoGiB());
    grower.startedFootprint = 2 * GiB + 1;
    const auto culprit = AppCulprit::find(historyOf({grower}, 8 * GiB), rulesFor16GiB(), false);
    ASSERT_TRUE(culprit);
    EXPECT_TRUE(culprit->isMostlyStartedProcesses);
}

struct FindCase {
    const char* name;
    std::vector<AppMemoryHistory::App> apps;
    std::uint64_t total;
    bool includeLarge;
    std::optional<std::int32_t> culpritPid;
    std::uint64_t physicalMemory = 16 * GiB;
};

void PrintTo(const FindCase& c, std::ostream* out) {
    *out << c.name;
}

class FindVetoes : public ::testing::TestWithParam<FindCase> {};

TEST_P(FindVetoes, BlamesOnlyAnAppThatMayBeQuit) {
    const FindCase& c = GetParam();
    ReminderRules rules = rulesFor16GiB();
    rules.physicalMemory = c.physicalMemory;
    const auto culprit = AppCulprit::find(historyOf(c.apps, c.total), rules, c.includeLarge);
    // Compares only the picked pid, or the absence of a culprit.
    EXPECT_EQ(culprit ? std::optional(culprit->pid) : std::nullopt, c.culpritPid);
}

AppMemoryHistory::App app(std::int32_t pid, std::vector<At> samples, bool quittable = true) {
    return trackedApp(QStringLiteral("App %1").arg(pid), pid, samples, quittable);
}

// AShareJustUnderQuitShare sets 4 GiB against 16 GiB + 4 bytes, just under a 0.25 share, so
// nothing is blamed. With large apps counted, 6 GiB at 16 GiB of physical memory is large and a
// byte less is not. A physical memory of 0 makes nothing large. An unquittable top grower, or an
// unquittable first large app, vetoes the pick rather than passing it to the next app.
INSTANTIATE_TEST_SUITE_P(
    Histories, FindVetoes,
    ::testing::Values(
        FindCase{"NoMemoryAtAll", {app(1, grewTwoGiB())}, 0, true, std::nullopt},
        FindCase{"TheTopGrowerMayNotBeQuit",
                 {app(1, {mib(1000, 8192), mib(2800, 9216), mib(4600, 10240)}),
                  app(2, {mib(1000, 1024), mib(2800, 4096), mib(4600, 8192)}, false)},
                 16 * GiB,
                 true,
                 std::nullopt},
        FindCase{"EqualRisesKeepTheEarlierAsTopGrower",
                 {app(1, grewTwoGiB()), app(2, grewTwoGiB(), false)},
                 16 * GiB,
                 false,
                 1},
        FindCase{"AShareJustUnderQuitShare", {app(1, grewTwoGiB())}, 16 * GiB + 4, false, std::nullopt},
        FindCase{"ALargeShareThatDoesNotGrow", {app(1, flat(9830))}, 16 * GiB, false, std::nullopt},
        FindCase{"ALargeAppWhenLargeCounts", {app(1, flat(4096)), app(2, flat(6144))}, 16 * GiB, true, 2},
        FindCase{"OneByteUnderTheLargeAppLimit", {app(1, {At{0, 6 * GiB - 1}})}, 16 * GiB, true, std::nullopt},
        FindCase{"TheFirstLargeAppMayNotBeQuit",
                 {app(1, flat(7168), false), app(2, flat(6144))},
                 16 * GiB,
                 true,
                 std::nullopt},
        FindCase{"AnUnknownPhysicalMemoryMakesNoAppLarge", {app(1, flat(6144))}, 16 * GiB, true, std::nullopt, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FindCulprit, AnAppPickedForItsSizeCarriesNoGrowth) {
    const auto culprit = AppCulprit::find(historyOf({app(7, flat(6144))}, 12 * GiB), rulesFor16GiB(), true);
    ASSERT_TRUE(culprit);
    EXPECT_EQ(culprit->growth, std::nullopt);
    EXPECT_EQ(culprit->share, 0.5);
}

} // namespace
} // namespace tolvenmark
