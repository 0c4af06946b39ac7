/*
 * Checks that PressureHistory, fed record(level, date) steps in order, keeps when the current
 * warning-or-worse episode and the current critical episode began. Each case replays its steps on
 * a fresh history and compares both start times in seconds, with an empty optional for no episode.
 */
#include "health/PressureHistory.h"

#include <gtest/gtest.h>
#include <vector>

namespace tolvenmark {
namespace {

struct Step {
    MemoryPressure pressure;
    double at;
};

struct HistoryCase {
    const char* name;
    std::vector<Step> steps;
    std::optional<double> warningSince;
    std::optional<double> criticalSince;
};

void PrintTo(const HistoryCase& c, std::ostream* out) {
    *out << c.name;
}

class PressureHistorySequence : public ::testing::TestWithParam<HistoryCase> {};

TEST_P(PressureHistorySequence, KeepsTheStartOfEachEpisode) {
    const HistoryCase& c = GetParam();
    PressureHistory history;
    for (const Step& step : c.steps) {
        history.record(step.pressure, Date{step.at});
    }
    // transform maps a kept Date to its seconds and leaves an empty optional empty.
    EXPECT_EQ(history.warningSince.transform([](Date d) { return d.seconds; }), c.warningSince);
    EXPECT_EQ(history.criticalSince.transform([](Date d) { return d.seconds; }), c.criticalSince);
}

using P = MemoryPressure;

// A critical step also starts a warning episode. Warning keeps its first date while the level
// stays above normal. Easing from critical to warning clears only criticalSince, so a later
// critical step starts anew, at 40 here. Normal clears both.
INSTANTIATE_TEST_SUITE_P(
    Sequences, PressureHistorySequence,
    ::testing::Values(
        HistoryCase{"Empty", {}, std::nullopt, std::nullopt},
        HistoryCase{"NormalOnly", {{P::normal, 1}, {P::normal, 2}}, std::nullopt, std::nullopt},
        HistoryCase{"WarningKeepsItsStart", {{P::warning, 10}, {P::warning, 20}}, 10.0, std::nullopt},
        HistoryCase{"CriticalStartsBoth", {{P::critical, 10}}, 10.0, 10.0},
        HistoryCase{
            "RiseAndEase", {{P::normal, 1}, {P::warning, 10}, {P::critical, 20}, {P::warning, 30}}, 10.0, std::nullopt},
        HistoryCase{"CriticalAgainStartsAnew",
                    {{P::warning, 10}, {P::critical, 20}, {P::warning, 30}, {P::critical, 40}, {P::critical, 50}},
                    10.0,
                    40.0},
        HistoryCase{"NormalClearsBoth", {{P::critical, 10}, {P::normal, 20}}, std::nullopt, std::nullopt},
        HistoryCase{
            "NewEpisodeAfterNormal", {{P::warning, 10}, {P::normal, 20}, {P::warning, 30}}, 30.0, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tolvenmark
