/*
 * Tests the restart-history view in layers. restartMonths groups records into month sections, the
 * HistoryTexts functions turn one record into lines and before/after changes, changeBarCapsules
 * sizes the bars that compare two readings, and HistorySettings builds the tab from a
 * RestartHistory. The helpers pin all dates to a UTC calendar, and the fixed "now" values and
 * fixed locales keep titles and formats independent of the machine. The last test checks that
 * updating the history rebuilds rows only when a record changed and keeps the scroll position.
 */
#include "fakes/FakeTranslation.h"
#include "fakes/TextPrinter.h"
#include "fakes/WaitUntil.h"
#include "records/RecordValues.h"
#include "settingswindow/ChangeBar.h"
#include "settingswindow/FormPieces.h"
#include "settingswindow/HistorySettings.h"
#include "settingswindow/HistoryTexts.h"
#include "settingswindow/RestartMonths.h"
#include "settingswindow/RestartRow.h"

#include <QCoreApplication>
#include <QLabel>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace tolvenmark {

// Lives in tolvenmark so gtest finds it by argument lookup, and failing capsule comparisons print
// fraction, tone number and opacity.
inline void PrintTo(const ChangeCapsule& c, std::ostream* out) {
    *out << "{" << c.fraction << ", tone " << static_cast<int>(c.tone) << ", " << c.opacity << "}";
}

namespace {

using namespace testing;

const QLocale american{QLocale::English, QLocale::UnitedStates};
const QLocale british{QLocale::English, QLocale::UnitedKingdom};
// A UTC calendar keeps day and month boundaries the same on any machine's time zone.
const Calendar utc(QTimeZone::utc());

// The default time is noon, so a date is never close to a day or month boundary unless a test asks
// for one.
Date at(int year, int month, int day, int hour = 12, int minute = 0) {
    return utc.date(QDate(year, month, day), QTime(hour, minute));
}

// By default a record is a plain restart whose after reading is still pending, with an empty
// before reading.
RestartRecord record(const char* id, Date boot, RestartRecord::Kind kind = restarted,
                     RestartRecord::After after = pending, RestartReading before = {}) {
    return RestartRecord{Boot{id, boot}, std::move(kind), before, std::move(after)};
}

// Groups are runs of consecutive records in the order given and are never merged. The out-of-order
// "b" therefore forms a second May section after April. Months in the current year carry no year
// in their title.
TEST(RestartMonths, RunsOfOneMonthInTheOrderGiven) {
    const std::vector<RestartRecord> records{
        record("e", at(2026, 5, 3)),   record("d", at(2026, 5, 1, 0, 0)), record("c", at(2026, 4, 30, 23, 59)),
        record("b", at(2026, 5, 2)), // out of order, after a clock change: a second May
        record("a", at(2025, 12, 12)),
    };
    const auto months = restartMonths(records, utc, at(2026, 5, 10), american);
    std::vector<QString> titles;
    std::vector<std::vector<std::string>> ids;
    std::vector<std::size_t> positions;
    for (const RestartMonth& month : months) {
        titles.push_back(month.title);
        positions.push_back(month.position);
        ids.emplace_back();
        for (const auto& r : month.records) {
            ids.back().push_back(r.id());
        }
    }
    EXPECT_EQ(titles, (std::vector<QString>{QStringLiteral("May"), QStringLiteral("April"), QStringLiteral("May"),
                                            QStringLiteral("December 2025")}));
    EXPECT_EQ(ids, (std::vector<std::vector<std::string>>{{"e", "d"}, {"c"}, {"b"}, {"a"}}));
    EXPECT_EQ(positions, (std::vector<std::size_t>{0, 1, 2, 3}));
    EXPECT_EQ(months[0].start, at(2026, 5, 1, 0, 0));
    // Both May sections start on the same instant, so only position distinguishes them.
    EXPECT_EQ(months[0].start, months[2].start); // told apart by position only
    // No records give no sections.
    EXPECT_TRUE(restartMonths({}, utc, at(2026, 5, 10), american).empty());
}

TEST(RestartMonths, AMonthOfThisYearLosesItsYearAsTheYearTurns) {
    const std::vector<RestartRecord> records{record("a", at(2026, 12, 30))};
    // With now on 31 December 2026 the record is in this year, so the title drops the year. On 1
    // January 2027 it gains "2026".
    EXPECT_EQ(restartMonths(records, utc, at(2026, 12, 31), american).front().title, QStringLiteral("December"));
    EXPECT_EQ(restartMonths(records, utc, at(2027, 1, 1), american).front().title, QStringLiteral("December 2026"));
    // The month's name is in the language of the texts: English until a German translation is installed.
    const QLocale german(QLocale::German, QLocale::Germany);
    EXPECT_EQ(restartMonths(records, utc, at(2027, 1, 1), german).front().title, QStringLiteral("December 2026"));
    // A German locale alone still gives an English month name. Only once the German translation is
    // installed does the title read in German.
    const testing::FakeTranslation translation(QStringLiteral("de"));
    EXPECT_EQ(restartMonths(records, utc, at(2027, 1, 1), german).front().title, QStringLiteral("Dezember 2026"));
}

TEST(HistoryTexts, EachKindOfRestartInWords) {
    RestartReading before;
    // 9.4 days of uptime reads as "after 9 days" in every row, and startedUp(11.5 hours) reads as
    // 11 hours off.
    before.uptime = 9.4 * 86400;
    const Date boot = at(2026, 3, 5, 9, 40);
    const struct {
        RestartRecord::Kind kind;
        const char* line;
        std::optional<QString> reason;
    } rows[] = {
        {suggested(QStringLiteral("Scheduled restart")), "Mar 5 · Restarted from Tolvenmark",
         QStringLiteral("Scheduled restart")},
        {suggested(std::nullopt), "Mar 5 · Restarted from Tolvenmark", std::nullopt},
        {startedUp(11.5 * 3600), "Mar 5 · Started up after 11 hours off", std::nullopt},
        {restarted, "Mar 5 · Restarted", std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.line);
        const RestartRecord r = record("a", boot, row.kind, pending, before);
        EXPECT_EQ(restartKindLine(r, utc, american), QString::fromUtf8(row.line));
        EXPECT_EQ(restartReasonLine(r), row.reason);
        EXPECT_EQ(restartUptimeLine(r, american), QStringLiteral("after 9 days"));
    }
}

TEST(HistoryTexts, TheAfterNoteSaysWhenOrWhyNot) {
    const Date boot = at(2026, 3, 5, 9, 40);
    // For a pending record the note names a time 15 minutes after the 09:40 boot, which is 09:55
    // in the British 24-hour format. A missed reading gives a fixed sentence, and a record that
    // was read gives no note.
    EXPECT_EQ(restartAfterNote(record("a", boot, restarted, pending), utc, british),
              QStringLiteral("After reading at 09:55"));
    EXPECT_EQ(restartAfterNote(record("a", boot, restarted, missed), utc, british),
              QStringLiteral("No after reading in the first hour"));
    EXPECT_EQ(restartAfterNote(record("a", boot, restarted, read(RestartReading{})), utc, british), std::nullopt);
}

// improved needs strictly less swap or strictly more free disk. Equal readings, and changes the
// wrong way, are not improvements.
TEST(HistoryTexts, AnImprovementIsStrict) {
    const auto change = [](std::uint64_t swapBefore, std::uint64_t swapAfter, std::int64_t freeBefore,
                           std::optional<std::int64_t> freeAfter) {
        RestartReading before;
        before.swapUsed = swapBefore;
        before.freeDisk = freeBefore;
        RestartReading after;
        after.swapUsed = swapAfter;
        after.freeDisk = freeAfter;
        const RestartRecord r = record("a", at(2026, 3, 5), restarted, read(after), before);
        return std::pair(swapChange(r, american), freeDiskChange(r, american));
    };
    EXPECT_TRUE(change(2, 1, 5, 6).first.improved);
    EXPECT_TRUE(change(2, 1, 5, 6).second->improved);
    EXPECT_FALSE(change(2, 2, 5, 5).first.improved);
    EXPECT_FALSE(change(2, 2, 5, 5).second->improved);
    EXPECT_FALSE(change(1, 2, 6, 5).first.improved);
    EXPECT_FALSE(change(1, 2, 6, 5).second->improved);

    // 5'000'000'000 bytes reads as "5 GB". Without an after value the disk change keeps its before
    // text, and both its after text and its bar are empty.
    const auto noAfterDisk = change(0, 0, 5'000'000'000, std::nullopt).second;
    ASSERT_TRUE(noAfterDisk.has_value());
    EXPECT_EQ(noAfterDisk->before, QStringLiteral("5 GB"));
    EXPECT_EQ(noAfterDisk->after, std::nullopt);
    EXPECT_EQ(noAfterDisk->barAfter, std::nullopt);

    // A pending record whose before reading has no free-disk value gives no disk change at all.
    // The swap change still exists but has no after text.
    const RestartRecord withoutDisk = record("a", at(2026, 3, 5), restarted, pending);
    EXPECT_EQ(freeDiskChange(withoutDisk, american), std::nullopt);
    EXPECT_EQ(swapChange(withoutDisk, american).after, std::nullopt);
}

// The larger value fills the bar (fraction 1) and is drawn first at 0.45 opacity. The other is
// scaled against it at full opacity: 2 then 4 gives 0.5 for before, and 4 then 1 gives 0.25 in the
// improved tone. On a tie, before comes first. Without an after value there is one full-opacity
// capsule. The 0.5 row shows that a value under one is not stretched to the full width.
TEST(ChangeBar, TheCapsulesCompareBeforeAndAfter) {
    const struct {
        const char* name;
        double before;
        std::optional<double> after;
        bool improved;
        std::vector<ChangeCapsule> capsules;
    } rows[] = {
        {"grew", 2, 4, false, {{1, ChangeTone::after, 0.45}, {0.5, ChangeTone::before, 1}}},
        {"shrank", 4, 1, true, {{1, ChangeTone::before, 0.45}, {0.25, ChangeTone::improved, 1}}},
        {"equal", 3, 3, false, {{1, ChangeTone::before, 0.45}, {1, ChangeTone::after, 1}}},
        {"zero on both sides", 0, 0, false, {{0, ChangeTone::before, 0.45}, {0, ChangeTone::after, 1}}},
        {"no after reading", 6, std::nullopt, false, {{1, ChangeTone::before, 1}}},
        {"under one, no after reading", 0.5, std::nullopt, false, {{0.5, ChangeTone::before, 1}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(changeBarCapsules(row.before, row.after, row.improved), row.capsules);
    }
}

// Pressure levels are spoken as colours: warning yellow, normal green, critical red. A missing
// after level leaves out the "then" part.
TEST(HistoryTexts, ThePressureCellsReadAsColours) {
    EXPECT_EQ(pressureSpokenText(MemoryPressure::warning, MemoryPressure::normal),
              QStringLiteral("Memory pressure yellow, then green"));
    EXPECT_EQ(pressureSpokenText(MemoryPressure::critical, std::nullopt), QStringLiteral("Memory pressure red"));
}

// An empty history shows the placeholder and no month sections.
TEST(HistorySettings, AnEmptyHistoryShowsOnlyItsPlaceholder) {
    HistorySettings tab(
        RestartHistory{}, [] { return at(2026, 5, 10); }, utc);
    EXPECT_TRUE(tab.isEmptyStateShown());
    EXPECT_TRUE(tab.sectionTitles().empty());
}

TEST(HistorySettings, MonthsOfRowsAndTheFootnote) {
    RestartReading before;
    before.freeDisk = 20'000'000'000;
    RestartHistory history;
    history.records = {
        record("c", at(2026, 5, 9), restarted, pending, before),
        record("b", at(2026, 4, 2), suggested(QStringLiteral("Swap is heavy")), read(before), before),
        record("a", at(2026, 3, 1), startedUp(4000), missed),
    };
    HistorySettings tab(
        history, [] { return at(2026, 5, 10); }, utc);
    EXPECT_FALSE(tab.isEmptyStateShown());
    ASSERT_EQ(tab.rows().size(), 3U);
    EXPECT_EQ(tab.sectionTitles().size(), 3U);
    // Only the pending record "c" has an after note. "b" has been read, so it has none but shows
    // its suggestion reason.
    EXPECT_NE(tab.rows()[0]->afterNote(), nullptr);
    EXPECT_EQ(tab.rows()[1]->afterNote(), nullptr);
    ASSERT_NE(tab.rows()[1]->reasonLabel(), nullptr);
    EXPECT_EQ(tab.rows()[1]->reasonLabel()->text(), QStringLiteral("Swap is heavy"));
    EXPECT_EQ(tab.footnote().text(), QStringLiteral("Kept on this computer. The last 50 restarts."));

    // Replacing the history with an empty one brings the placeholder back and removes every row.
    tab.setHistory(RestartHistory{});
    EXPECT_TRUE(tab.isEmptyStateShown());
    EXPECT_TRUE(tab.rows().empty());
}

TEST(HistorySettings, AReadingLeavesTheListAsItIsAndANewAfterReadingKeepsItsScroll) {
    // Two restarts a week for four months: more than the tab's height.
    RestartHistory history;
    for (int i = 0; i < 32; ++i) {
        // Records 3.5 days apart going back from 9 May: 32 of them span about 108 days, across
        // four months.
        history.records.push_back(record(("boot-" + std::to_string(i)).c_str(), at(2026, 5, 9) - i * 3.5 * 86400));
    }
    HistorySettings tab(
        history, [] { return at(2026, 5, 10); }, utc);
    tab.show();
    QScrollBar& scroll = *tab.findChild<SettingsForm*>()->verticalScrollBar();
    // The layout settles asynchronously, so the test waits until the list can scroll past 300
    // before setting the position.
    ASSERT_TRUE(waitUntil([&] { return scroll.maximum() > 300; }));
    scroll.setValue(300);
    const std::vector<RestartRow*> rows = tab.rows();

    // A reading that settles no record: only the latest reading is new.
    RestartReading reading;
    reading.uptime = 600;
    // Only the latest reading changes. The same row widgets must remain and the scroll must stay
    // at 300.
    history.latest = RestartHistory::Latest{history.records.front().boot, reading};
    tab.setHistory(history);
    QCoreApplication::processEvents();
    EXPECT_EQ(tab.rows(), rows);
    EXPECT_EQ(scroll.value(), 300);

    // The newest restart's after-reading: the list shows it, where the user was.
    reading.uptime = 1000;
    // The newest record itself changes, so its row is rebuilt as a new widget without an after
    // note. The row count and the scroll position stay the same once events are processed.
    history.records.front().after = read(reading);
    tab.setHistory(history);
    ASSERT_EQ(tab.rows().size(), rows.size());
    EXPECT_NE(tab.rows().front(), rows.front());
    EXPECT_EQ(tab.rows().front()->afterNote(), nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(scroll.value(), 300);
}

} // namespace
} // namespace tolvenmark
