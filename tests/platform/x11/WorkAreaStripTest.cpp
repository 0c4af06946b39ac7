#include "platform/x11/WorkAreaStrip.h"

#include <gtest/gtest.h>

namespace tolvenmark {
namespace {

// Property values as a window manager leaves them (physical pixels). The screens: a 1920 × 1080 monitor at
// the root's origin and a second one right of it, 2560 × 1440 and 200 pixels lower.
const QRect left(0, 0, 1920, 1080);
const QRect right(1920, 200, 2560, 1440);

struct StripCase {
    const char* name;
    QRect screen;
    int screenCount;
    WorkAreaFacts facts;
    std::optional<int> strip;
};

std::vector<std::uint32_t> partialStrut(std::uint32_t top, std::uint32_t startX, std::uint32_t endX,
                                        std::uint32_t bottom = 0) {
    return {0, 0, top, bottom, 0, 0, 0, 0, startX, endX, 0, bottom ? 1919U : 0U};
}

class WorkAreaStripTest : public ::testing::TestWithParam<StripCase> {};

TEST_P(WorkAreaStripTest, TakesTheFirstSourceThatKnows) {
    const StripCase& row = GetParam();
    EXPECT_EQ(topStrip(row.screen, row.screenCount, row.facts), row.strip);
}

INSTANTIATE_TEST_SUITE_P(
    RecordedProperties, WorkAreaStripTest,
    ::testing::Values(
        // GNOME: a 32-pixel top bar on the primary monitor only, reported per monitor.
        StripCase{"MonitorWorkAreaOfThePrimary", left, 2,
                  WorkAreaFacts{0, std::vector<std::uint32_t>{0, 32, 1920, 1048, 1920, 200, 2560, 1440}, {}, {}}, 32},
        StripCase{"MonitorWorkAreaOfTheSecond", right, 2,
                  WorkAreaFacts{0, std::vector<std::uint32_t>{0, 32, 1920, 1048, 1920, 200, 2560, 1440}, {}, {}}, 0},
        // The per-monitor areas win over a disagreeing desktop-wide one.
        StripCase{"MonitorWorkAreaBeforeTheDesktopOne", left, 1,
                  WorkAreaFacts{0, std::vector<std::uint32_t>{0, 27, 1920, 1053}, {}, {0, 40, 1920, 1040}}, 27},
        // Xfce-like: a top panel dock with a partial strut over the left monitor's columns.
        StripCase{"DockOverTheScreen", left, 2, WorkAreaFacts{0, {}, {partialStrut(28, 0, 1919)}, {}}, 28},
        StripCase{"DockOverAnotherScreen", right, 2, WorkAreaFacts{0, {}, {partialStrut(28, 0, 1919)}, {}}, 0},
        // A top strut counts from the root's top: 230 on the lower monitor leaves 30 there.
        StripCase{"DockOnTheLowerScreen", right, 2, WorkAreaFacts{0, {}, {partialStrut(230, 1920, 4479)}, {}}, 30},
        StripCase{"BottomPanelOnly", left, 1, WorkAreaFacts{0, {}, {partialStrut(0, 0, 0, 40)}, {0, 0, 1920, 1040}}, 0},
        StripCase{"TallestOfTwoDocks", left, 1, WorkAreaFacts{0, {}, {partialStrut(24, 0, 1919), {0, 0, 30, 0}}, {}},
                  30},
        StripCase{"DesktopWorkAreaWithOneScreen", left, 1,
                  WorkAreaFacts{1, {}, {}, {0, 0, 1920, 1080, 0, 25, 1920, 1055}}, 25},
        StripCase{"DesktopWorkAreaWithTwoScreens", left, 2, WorkAreaFacts{0, {}, {}, {0, 25, 4480, 1615}},
                  std::nullopt},
        StripCase{"NothingKnown", left, 1, WorkAreaFacts{}, std::nullopt},
        StripCase{"MalformedValuesAreLeftOut", left, 1,
                  WorkAreaFacts{0, std::vector<std::uint32_t>{0, 32, 1920}, {{0, 0}}, {0, 20}}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tolvenmark
