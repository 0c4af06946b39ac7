/*
 * Checks the functions that turn byte counts, uptimes and health reasons into display text. Memory
 * sizes step by 1024 and disk sizes by 1000, and each case table checks the number format of US
 * English, German, French and the C locale. The unit words stay English unless a FakeTranslation
 * is alive in the scope. The headline tests pass HealthReason values and optional snapshots to
 * headline() and statusHeadline() and compare the resulting sentences.
 */
#include "health/Formatters.h"

#include "fakes/FakeTranslation.h"
#include "health/StatusHeadline.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace tolvenmark {
namespace {

// The reference locale: comma groups and point decimals, as in "1,023 bytes" and "4.66 GB".
const QLocale english(QLocale::English, QLocale::UnitedStates);
// No German or French translation is installed: English words in the region's numbers.
const QLocale german(QLocale::German, QLocale::Germany);
// Writes the decimal comma, as the expected "1,5 MB" shows, and groups thousands with a space.
const QLocale french(QLocale::French, QLocale::France);
// LANG=C.UTF-8, as on servers, in containers and in CI.
const QLocale posix = QLocale::c();

// One row of the memory table: a byte count and the text expected in each of the four locales,
// with name doubling as the test's suffix.
struct MemoryCase {
    const char* name;
    std::uint64_t bytes;
    const char* english;
    const char* german;
    const char* french;
    const char* posix;
};

// Lets gtest print a failing row by its name instead of dumping the struct's raw bytes.
void PrintTo(const MemoryCase& c, std::ostream* out) {
    *out << c.name;
}

class FormatMemoryBytes : public ::testing::TestWithParam<MemoryCase> {};

TEST_P(FormatMemoryBytes, UsesMultiplesOf1024) {
    const MemoryCase& c = GetParam();
    EXPECT_EQ(formatMemoryBytes(c.bytes, english).toStdString(), c.english);
    EXPECT_EQ(formatMemoryBytes(c.bytes, german).toStdString(), c.german);
    EXPECT_EQ(formatMemoryBytes(c.bytes, french).toStdString(), c.french);
    EXPECT_EQ(formatMemoryBytes(c.bytes, posix).toStdString(), c.posix);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, FormatMemoryBytes,
    ::testing::Values(MemoryCase{"Zero", 0, "0 bytes", "0 bytes", "0 bytes", "0 bytes"},
                      MemoryCase{"One", 1, "1 byte", "1 byte", "1 byte", "1 byte"},
                      MemoryCase{"JustUnderAKilobyte", 1023, "1,023 bytes", "1.023 bytes", "1 023 bytes", "1023 bytes"},
                      MemoryCase{"Kilobyte", 1024, "1 KB", "1 KB", "1 KB", "1 KB"},
                      MemoryCase{"RoundsUpIntoTheNextUnit", 1048575, "1 MB", "1 MB", "1 MB", "1 MB"},
                      MemoryCase{"OneAndAHalfMegabytes", 1572864, "1.5 MB", "1,5 MB", "1,5 MB", "1.5 MB"},
                      MemoryCase{"FiveBillion", 5000000000, "4.66 GB", "4,66 GB", "4,66 GB", "4.66 GB"},
                      MemoryCase{"NineAndATenthGibibytes", 9771050598, "9.1 GB", "9,1 GB", "9,1 GB", "9.1 GB"},
                      MemoryCase{"FiveGibibytes", 5368709120, "5 GB", "5 GB", "5 GB", "5 GB"},
                      MemoryCase{"LargestSigned", 9223372036854775807ULL, "8 EB", "8 EB", "8 EB", "8 EB"},
                      MemoryCase{"LargestUnsignedIsClamped", 18446744073709551615ULL, "8 EB", "8 EB", "8 EB", "8 EB"}),
    [](const auto& info) { return std::string(info.param.name); });

// The disk table takes a signed count, so negative sizes and the int64 minimum belong in it; only
// English and German are checked.
struct DiskCase {
    const char* name;
    std::int64_t bytes;
    const char* english;
    const char* german;
};

void PrintTo(const DiskCase& c, std::ostream* out) {
    *out << c.name;
}

class FormatDiskBytes : public ::testing::TestWithParam<DiskCase> {};

TEST_P(FormatDiskBytes, UsesMultiplesOf1000) {
    const DiskCase& c = GetParam();
    EXPECT_EQ(formatDiskBytes(c.bytes, english).toStdString(), c.english);
    EXPECT_EQ(formatDiskBytes(c.bytes, german).toStdString(), c.german);
}

// Worked: 1023 and 1024 both expect "1 KB", since 1024 / 1000 = 1.024. 999999 expects "1 MB".
// int64 max, about 9.223e18, expects "9.22 EB", and the minimum keeps its sign.
INSTANTIATE_TEST_SUITE_P(
    Sizes, FormatDiskBytes,
    ::testing::Values(DiskCase{"Zero", 0, "0 bytes", "0 bytes"}, DiskCase{"One", 1, "1 byte", "1 byte"},
                      DiskCase{"JustUnderAKilobyte", 999, "999 bytes", "999 bytes"},
                      DiskCase{"Kilobyte", 1000, "1 KB", "1 KB"}, DiskCase{"Bytes1023", 1023, "1 KB", "1 KB"},
                      DiskCase{"Bytes1024", 1024, "1 KB", "1 KB"},
                      DiskCase{"RoundsUpIntoTheNextUnit", 999999, "1 MB", "1 MB"},
                      DiskCase{"FiveBillion", 5000000000, "5 GB", "5 GB"},
                      DiskCase{"TwoAndAQuarterTerabytes", 2250000000000, "2.25 TB", "2,25 TB"},
                      DiskCase{"Negative", -5000000000, "-5 GB", "-5 GB"},
                      DiskCase{"LargestSigned", std::numeric_limits<std::int64_t>::max(), "9.22 EB", "9,22 EB"},
                      DiskCase{"SmallestSigned", std::numeric_limits<std::int64_t>::min(), "-9.22 EB", "-9,22 EB"}),
    [](const auto& info) { return std::string(info.param.name); });

// The same count in two units: 5000000000 / 10^9 = 5, but / 2^30 = 4.66.
TEST(FormatBytes, TheSameCountReadsLargerAsADiskSize) {
    EXPECT_EQ(formatDiskBytes(5000000000, english), QStringLiteral("5 GB"));
    EXPECT_EQ(formatMemoryBytes(5000000000, english), QStringLiteral("4.66 GB"));
}

// Seconds are a double so that NaN and both infinities can be fed in.
struct UptimeCase {
    const char* name;
    double seconds;
    const char* english;
    const char* german;
    const char* french;
    const char* posix;
};

void PrintTo(const UptimeCase& c, std::ostream* out) {
    *out << c.name;
}

class FormatUptime : public ::testing::TestWithParam<UptimeCase> {};

TEST_P(FormatUptime, RoundsDownToWholeHoursOrDays) {
    const UptimeCase& c = GetParam();
    EXPECT_EQ(formatUptime(c.seconds, english).toStdString(), c.english);
    EXPECT_EQ(formatUptime(c.seconds, german).toStdString(), c.german);
    EXPECT_EQ(formatUptime(c.seconds, french).toStdString(), c.french);
    EXPECT_EQ(formatUptime(c.seconds, posix).toStdString(), c.posix);
}

constexpr double infinity = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Durations, FormatUptime,
    ::testing::Values(
        UptimeCase{"JustUnderAnHour", 3599.9, "less than an hour", "less than an hour", "less than an hour",
                   "less than an hour"},
        UptimeCase{"Zero", 0, "less than an hour", "less than an hour", "less than an hour", "less than an hour"},
        UptimeCase{"Negative", -5, "less than an hour", "less than an hour", "less than an hour", "less than an hour"},
        UptimeCase{"NotANumber", std::nan(""), "less than an hour", "less than an hour", "less than an hour",
                   "less than an hour"},
        UptimeCase{"MinusInfinity", -infinity, "less than an hour", "less than an hour", "less than an hour",
                   "less than an hour"},
        UptimeCase{"AnHour", 3600, "1 hour", "1 hour", "1 hour", "1 hour"},
        UptimeCase{"AlmostTwoHours", 7199, "1 hour", "1 hour", "1 hour", "1 hour"},
        UptimeCase{"AlmostADay", 86399, "23 hours", "23 hours", "23 hours", "23 hours"},
        UptimeCase{"ADay", 86400, "1 day", "1 day", "1 day", "1 day"},
        UptimeCase{"AlmostTwoDays", 172799, "1 day", "1 day", "1 day", "1 day"},
        UptimeCase{"TenDaysNotEleven", 950000, "10 days", "10 days", "10 days", "10 days"},
        UptimeCase{"FortySevenDays", 47 * 86400 + 5, "47 days", "47 days", "47 days", "47 days"},
        UptimeCase{"Huge", 1e300, "106,751,991,167,300 days", "106.751.991.167.300 days",
                   "106\u202F751\u202F991\u202F167\u202F300 days", "106751991167300 days"},
        UptimeCase{"Infinity", infinity, "106,751,991,167,300 days", "106.751.991.167.300 days",
                   "106\u202F751\u202F991\u202F167\u202F300 days", "106751991167300 days"}),
    [](const auto& info) { return std::string(info.param.name); });

// The words follow the translation the texts are shown in, the numbers the user's region; a locale's script
// stays (Serbian in Latin letters is not written in Cyrillic).
TEST(FormatBytes, TheWordsFollowAnInstalledTranslation) {
    {
        // The German translation lasts only for this scope. A French locale with German words
        // keeps the two choices apart: "47 Tage", yet "9,1 GB" keeps the French comma.
        const testing::FakeTranslation translation(QStringLiteral("de"));
        EXPECT_EQ(formatMemoryBytes(1023, german).toStdString(), "1.023 Byte");
        EXPECT_EQ(formatUptime(47 * 86400, german).toStdString(), "47 Tage");
        EXPECT_EQ(formatUptime(47 * 86400, french).toStdString(), "47 Tage");
        EXPECT_EQ(formatMemoryBytes(9771050598, french).toStdString(), "9,1 GB");
    }
    {
        // The French words put a no-break space before "jours", and zero takes the singular
        // "octet".
        const testing::FakeTranslation translation(QStringLiteral("fr"));
        EXPECT_EQ(formatUptime(47 * 86400, french), QStringLiteral("47\u00A0jours"));
        EXPECT_EQ(formatMemoryBytes(0, french).toStdString(), "0 octet");
    }
    {
        // Both scripts share one Serbian translation; the locale's script picks Latin "sata" or
        // Cyrillic "сата".
        const testing::FakeTranslation translation(QStringLiteral("sr"));
        const QLocale serbianLatin(QLocale::Serbian, QLocale::LatinScript, QLocale::Serbia);
        const QLocale serbianCyrillic(QLocale::Serbian, QLocale::CyrillicScript, QLocale::Serbia);
        EXPECT_EQ(formatMemoryBytes(1, serbianLatin).toStdString(), "1 bajt");
        EXPECT_EQ(formatUptime(7200, serbianLatin).toStdString(), "2 sata");
        EXPECT_EQ(formatUptime(7200, serbianCyrillic).toStdString(), "2 сата");
    }
}

// Each reason's headline in English, with values formatted as in the tables above: 3888000 s is
// exactly 45 days, and 9 days plus 3599 s still reads "9 days".
TEST(Headline, NamesEachReasonWithItsFormattedValue) {
    using R = HealthReason;
    const struct {
        HealthReason reason;
        const char* text;
    } rows[] = {
        {R{R::CriticalPressure{}}, "Memory pressure red"},
        {R{R::HighPressure{}}, "Memory pressure yellow"},
        {R{R::HeavySwap{5000000000}}, "Swap at 4.66 GB"},
        {R{R::KnownBug{KnownBug::all().front(), 3888000}}, "Awake 45 days"},
        {R{R::UpdateWaiting{QStringLiteral("macOS 27.1")}}, "macOS 27.1 waiting"},
        {R{R::LongUptime{9 * 86400 + 3599}}, "Running 9 days"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(row.reason.headline(english).toStdString(), row.text);
    }
    // The number inside a headline follows the locale too, so German writes "4,66".
    EXPECT_EQ((R{R::HeavySwap{5000000000}}).headline(german), QStringLiteral("Swap at 4,66 GB"));
}

// Without a snapshot the answer is "Checking…" even when a reason is given. With a snapshot, a
// reason wins over "All good". 5368709120 = 5 × 2^30, so it reads "5 GB".
TEST(StatusHeadline, SaysCheckingUntilTheFirstReadingThenAllGoodOrTheReason) {
    const HealthReason swap{HealthReason::HeavySwap{5368709120}};
    EXPECT_EQ(statusHeadline(std::nullopt, std::nullopt, english), QStringLiteral("Checking…"));
    EXPECT_EQ(statusHeadline(std::nullopt, swap, english), QStringLiteral("Checking…"));
    EXPECT_EQ(statusHeadline(HealthSnapshot{}, std::nullopt, english), QStringLiteral("All good"));
    EXPECT_EQ(statusHeadline(HealthSnapshot{}, swap, english), QStringLiteral("Swap at 5 GB"));
}

} // namespace
} // namespace tolvenmark
