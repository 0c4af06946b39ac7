/*
 * Checks the exact wording of the graphics' spoken summaries and hover readouts, including how
 * each locale formats numbers. Every computed string is compared with its expected text code point
 * by code point. Each case's text is computed when the cases are instantiated, before any test
 * runs.
 */
#include "panel/graphics/GraphicTexts.h"

#include <gtest/gtest.h>
#include <ostream>

namespace tolvenmark {
namespace {

// US English sets the decimal point used in the expected English numbers.
const QLocale english(QStringLiteral("en_US"));
// No German or French translation is installed: English sentences with the region's numbers.
const QLocale german(QStringLiteral("de_DE"));
const QLocale french(QStringLiteral("fr_FR"));
constexpr std::uint64_t gib = 1024ULL * 1024 * 1024;
constexpr double day = 86400;

// Compares code point by code point, so that a no-break space or a middle dot shows where it differs.
std::u32string codePoints(const QString& text) {
    // toUcs4 turns surrogate pairs into single code points, so each element compared is one whole
    // character.
    const QList<uint> points = text.toUcs4();
    return {points.begin(), points.end()};
}

// Holds the already computed text beside the text it must equal; name labels the case in failure
// output.
struct TextCase {
    const char* name;
    QString text;
    QString expected;
    friend void PrintTo(const TextCase& row, std::ostream* out) { *out << row.name; }
};

class GraphicText : public ::testing::TestWithParam<TextCase> {};

// The readable text is printed on failure alongside the code point sequences.
TEST_P(GraphicText, ReadsExactly) {
    EXPECT_EQ(codePoints(GetParam().text), codePoints(GetParam().expected)) << GetParam().text.toStdString();
}

// Fills the first warnings slots with warning and the next criticals with critical, leaving the
// rest normal. With 48 slots of 30 minutes each, 4 warnings read as 2 hours. The two counts
// together must not exceed 48.
PressureSlots slotsWith(int warnings, int criticals) {
    PressureSlots slots(48, MemoryPressure::normal);
    std::fill(slots.begin(), slots.begin() + warnings, MemoryPressure::warning);
    std::fill(slots.begin() + warnings, slots.begin() + warnings + criticals, MemoryPressure::critical);
    return slots;
}

// Durations come from slot counts at 30 minutes each, so 3 slots read 1 hr, 30 min, and critical
// slots are counted apart from warning ones. GB values show two decimals: 5 + 1/3 GiB reads 5.33,
// or 5,33 in Germany. Uptime counts whole days, so 47.5 days reads 47.
INSTANTIATE_TEST_SUITE_P(
    Graphics, GraphicText,
    ::testing::Values(
        TextCase{"TimeAgoOfADay", pressureStripTimeAgo(48, english), QStringLiteral("24 hr ago")},
        TextCase{"TimeAgoHoursAndMinutes", pressureStripTimeAgo(3, english), QStringLiteral("1 hr, 30 min ago")},
        TextCase{"TimeAgoOfNoSlots", pressureStripTimeAgo(0, english), QStringLiteral("0 min ago")},
        TextCase{"TimeAgoOfADayInGermany", pressureStripTimeAgo(48, german), QStringLiteral("24 hr ago")},
        TextCase{"TimeAgoOfADayInFrance", pressureStripTimeAgo(48, french), QStringLiteral("24 hr ago")},
        TextCase{"StripNoWarningsBeforeAReading", pressureStripSummary(slotsWith(0, 0), std::nullopt, english),
                 QStringLiteral("Memory pressure, last 24 hours: no warnings")},
        TextCase{"StripWarningNowNormal", pressureStripSummary(slotsWith(4, 0), MemoryPressure::normal, english),
                 QStringLiteral("Memory pressure, last 24 hours: warning for 2 hours, now normal")},
        TextCase{"CriticalIsNotCountedAsWarning",
                 pressureStripSummary(slotsWith(3, 1), MemoryPressure::critical, english),
                 QStringLiteral("Memory pressure, last 24 hours: warning for 1 hour, 30 minutes and critical for 30 "
                                "minutes, now critical")},
        TextCase{"OnlyCritical", pressureStripSummary(slotsWith(0, 2), MemoryPressure::warning, english),
                 QStringLiteral("Memory pressure, last 24 hours: critical for 1 hour, now warning")},
        TextCase{"Swap", swapBarSummary(5 * gib + gib / 3, 4 * gib, english),
                 QStringLiteral("Swap used 5.33 GB. A restart helps above 4 GB.")},
        TextCase{"SwapInGermany", swapBarSummary(5 * gib + gib / 3, 4 * gib, german),
                 QStringLiteral("Swap used 5,33 GB. A restart helps above 4 GB.")},
        TextCase{"UptimeInFrance", uptimeDashesSummary(47.5 * day, 7 * day, french),
                 QStringLiteral("Running 47 days. A restart is suggested after 7 days.")},
        TextCase{"Uptime", uptimeDashesSummary(6.5 * day, 7 * day, english),
                 QStringLiteral("Running 6 days. A restart is suggested after 7 days.")},
        TextCase{"Awake", awakeBarSummary(45 * day, 50 * day, english),
                 QStringLiteral("Awake 45 days. The bug starts at about 50 days.")},
        TextCase{"SwapReadout", swapBarReadout(5 * gib + gib / 3, 4 * gib, english),
                 QStringLiteral("Swap 5.33 GB \u00B7 a restart helps above 4 GB")},
        TextCase{"UptimeReadout", uptimeDashesReadout(6.5 * day, 7, english),
                 QStringLiteral("Running 6 days \u00B7 restart suggested after 7")},
        TextCase{"StripReadoutFirstOfADay", pressureStripReadout(slotsWith(1, 0), 0, english),
                 QStringLiteral("23 hr, 30 min ago \u00B7 Warning")}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tolvenmark
