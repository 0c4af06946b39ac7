/*
 * Checks trayForeground, which turns the list of 32-bit values read for the tray's colours into a
 * foreground colour, or nullopt when the list is too short.
 */
#include "platform/x11/X11TrayColors.h"

#include <gtest/gtest.h>
#include <ostream>

namespace tolvenmark {
namespace {

struct ColorsCase {
    const char* name;
    std::vector<std::uint32_t> colors;
    std::optional<QColor> foreground;
    // Printing only the row name keeps gtest's failure output readable instead of dumping the
    // value vector.
    friend void PrintTo(const ColorsCase& row, std::ostream* out) { *out << row.name; }
};

class TrayColors : public ::testing::TestWithParam<ColorsCase> {};

// Only the first three values count, as 16-bit red, green and blue. A twelve-value list yields its
// first triple, 0x10000 is clamped to 0xFFFF, and two values or none give nullopt.
TEST_P(TrayColors, TheForegroundIsTheFirstThreeChannels) {
    EXPECT_EQ(trayForeground(GetParam().colors), GetParam().foreground);
}

// The lambda names each instantiated test after its row, so failures read as
// TrayColors/Rows.TooShort and the like.
INSTANTIATE_TEST_SUITE_P(
    Rows, TrayColors,
    ::testing::Values(ColorsCase{"AllFour",
                                 {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0, 0, 0xFFFF, 0xFFFF, 0, 0, 0xFFFF, 0},
                                 QColor::fromRgba64(0xFFFF, 0xFFFF, 0xFFFF)},
                      ColorsCase{
                          "SixteenBitsAChannel", {0x1C1C, 0x8000, 0x0101}, QColor::fromRgba64(0x1C1C, 0x8000, 0x0101)},
                      ColorsCase{"OutOfRangeIsClamped", {0x10000, 0, 0}, QColor::fromRgba64(0xFFFF, 0, 0)},
                      ColorsCase{"TooShort", {0xFFFF, 0xFFFF}, std::nullopt}, ColorsCase{"Absent", {}, std::nullopt}),
    [](const ::testing::TestParamInfo<ColorsCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace tolvenmark
