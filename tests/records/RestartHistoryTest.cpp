/*
 * Tests RestartHistory's record logic with no recorder or disk. When the first reading of a new
 * boot arrives, it opens a record whose kind depends on the pending choice and on the gap since
 * the previous boot's last reading. A pending record is settled by the first reading with uptime
 * from 900 to 3600 seconds inclusive, or marked missed past 3600. Records are kept newest first
 * and trimmed to fifty when a new one is inserted. The parameterised suites pin down each
 * boundary.
 */
#include "records/RestartHistory.h"

#include "RecordValues.h"

#include <gtest/gtest.h>

namespace tolvenmark {
namespace {

using namespace testing;
using Choice = RestartHistory::Choice;

const Boot previous{"boot-a", Date{1'000'000}};
const Boot current{"boot-b", Date{2'000'000}};
const RestartReading lastOfPrevious = readingOf(previous, 50'000, MemoryPressure::warning, 3'000'000'000, 40);
// Every gap and choice time below is measured from this last reading of the previous boot.
const Date lastAt = lastOfPrevious.at;

// The history as the previous boot left it, optionally with a restart choice still pending.
RestartHistory afterPreviousBoot(std::optional<Choice> choice = std::nullopt) {
    RestartHistory history;
    history.latest = RestartHistory::Latest{previous, lastOfPrevious};
    history.choice = std::move(choice);
    return history;
}

struct KindCase {
    const char* name;
    std::optional<Choice> choice;
    double gap; // from the previous boot's last reading to the new boot
    RestartRecord::Kind kind;
};

// Makes gtest print the case name instead of the struct's raw bytes.
void PrintTo(const KindCase& c, std::ostream* out) {
    *out << c.name;
}

class NewBoot : public ::testing::TestWithParam<KindCase> {};

TEST_P(NewBoot, OpensOnePendingRecordOfTheRightKindAndDropsTheChoice) {
    const KindCase& c = GetParam();
    // The new boot starts `gap` seconds after the previous boot's last reading.
    const Boot booted{current.id, lastAt + c.gap};
    RestartHistory history = afterPreviousBoot(c.choice);
    const RestartReading reading = readingOf(booted, 100);

    history.record(reading, booted);

    ASSERT_EQ(history.records.size(), 1U);
    EXPECT_EQ(history.records.front(), (RestartRecord{booted, c.kind, lastOfPrevious, pending}));
    EXPECT_EQ(history.records.front().id(), "boot-b");
    // Opening the record uses up the choice, whatever kind it produced.
    EXPECT_FALSE(history.choice);
    EXPECT_EQ(history.latest, (RestartHistory::Latest{booted, reading}));
}

const QString swapGrowing = QStringLiteral("Swap growing");

// A choice made by the previous boot up to 3600 seconds before its last reading, or after it,
// gives suggested with its reason. At 3601 seconds before, the choice no longer counts, and the
// gap decides instead: a 5000-second gap gives startedUp(5000) and a 30-second gap gives
// restarted. A choice from another boot is ignored. A gap of exactly 600 is still restarted, while
// 600.5 gives startedUp.
INSTANTIATE_TEST_SUITE_P(
    Kinds, NewBoot,
    ::testing::Values(
        KindCase{"ChoiceAnHourBeforeTheLastReading", Choice{"boot-a", lastAt - 3600, swapGrowing}, 5000,
                 suggested(swapGrowing)},
        KindCase{"ChoiceAnHourAndASecondBefore", Choice{"boot-a", lastAt - 3601, swapGrowing}, 5000, startedUp(5000)},
        KindCase{"ChoiceAnHourAndASecondBeforeAQuickRestart", Choice{"boot-a", lastAt - 3601, swapGrowing}, 30,
                 restarted},
        KindCase{"ChoiceAfterTheLastReading", Choice{"boot-a", lastAt + 20, swapGrowing}, 30, suggested(swapGrowing)},
        KindCase{"ChoiceWithoutReason", Choice{"boot-a", lastAt - 10, std::nullopt}, 30, suggested(std::nullopt)},
        KindCase{"ChoiceOfAnOlderBoot", Choice{"boot-0", lastAt - 10, swapGrowing}, 30, restarted},
        KindCase{"GapOfExactly600", std::nullopt, 600, restarted},
        KindCase{"GapOf600AndAHalf", std::nullopt, 600.5, startedUp(600.5)}),
    [](const auto& info) { return std::string(info.param.name); });

// Whether a reading leaves the record pending, settles it with the reading, or marks it missed.
enum class Settles { stays, read, missed };

struct AfterCase {
    const char* name;
    double uptime;
    Settles settles;
};

void PrintTo(const AfterCase& c, std::ostream* out) {
    *out << c.name;
}

class PendingRecord : public ::testing::TestWithParam<AfterCase> {};

TEST_P(PendingRecord, IsSettledByTheFirstReadingBetween900And3600Seconds) {
    const AfterCase& c = GetParam();
    RestartHistory history;
    history.records = {RestartRecord{current, restarted, lastOfPrevious, pending}};
    // The latest reading already belongs to this boot, so only the pending record is at stake.
    history.latest = RestartHistory::Latest{current, readingOf(current, 60)};
    const RestartReading reading = readingOf(current, c.uptime);

    // The recorder's question must agree with what record then does: yes only when the reading
    // settles.
    EXPECT_EQ(history.wantsAfterReading(current, c.uptime), c.settles == Settles::read);
    history.record(reading, current);

    ASSERT_EQ(history.records.size(), 1U);
    const RestartRecord::After expected = c.settles == Settles::read     ? read(reading)
                                          : c.settles == Settles::missed ? missed
                                                                         : pending;
    EXPECT_EQ(history.records.front().after, expected);
    EXPECT_EQ(history.latest->reading, reading);
}

// Both ends of the 900 to 3600 window are inclusive.
INSTANTIATE_TEST_SUITE_P(Uptimes, PendingRecord,
                         ::testing::Values(AfterCase{"Below900", 899.9, Settles::stays},
                                           AfterCase{"At900", 900, Settles::read},
                                           AfterCase{"At3600", 3600, Settles::read},
                                           AfterCase{"Above3600", 3600.1, Settles::missed}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RestartHistory, TheFirstReadingOfANewBootLateEnoughAlsoSettlesItsRecord) {
    RestartHistory inTime = afterPreviousBoot();
    RestartHistory tooLate = afterPreviousBoot();
    const RestartReading at2000 = readingOf(current, 2000);
    const RestartReading at5000 = readingOf(current, 5000);

    // No record exists yet, but the boot differs from the latest one, so a reading at uptime 2000
    // would both open and settle the record.
    EXPECT_TRUE(inTime.wantsAfterReading(current, 2000));
    // At uptime 5000 the window has passed, so the record opens already marked missed.
    EXPECT_FALSE(tooLate.wantsAfterReading(current, 5000));
    inTime.record(at2000, current);
    tooLate.record(at5000, current);

    ASSERT_EQ(inTime.records.size(), 1U);
    EXPECT_EQ(inTime.records.front().before, lastOfPrevious);
    EXPECT_EQ(inTime.records.front().after, read(at2000));
    ASSERT_EQ(tooLate.records.size(), 1U);
    EXPECT_EQ(tooLate.records.front().after, missed);
}

TEST(RestartHistory, OnlyANewBootAddsARecord) {
    RestartHistory history;
    history.record(readingOf(previous, 100), previous);
    EXPECT_TRUE(history.records.empty());
    // With no latest boot to compare against, even a first reading opens no record.
    EXPECT_FALSE(history.wantsAfterReading(previous, 1000)); // no record waits, and no boot changes

    for (double uptime : {200.0, 1000.0, 5000.0}) {
        history.record(readingOf(previous, uptime), previous);
    }
    EXPECT_TRUE(history.records.empty());
    EXPECT_EQ(history.latest, (RestartHistory::Latest{previous, readingOf(previous, 5000)}));
}

TEST(RestartHistory, APendingRecordThatIsNoLongerTheNewestStaysPending) {
    const Boot third{"boot-c", Date{3'000'000}};
    RestartHistory history;
    history.records = {RestartRecord{current, restarted, lastOfPrevious, pending}};
    history.latest = RestartHistory::Latest{current, readingOf(current, 100)};

    // The new boot's record goes in front and is settled by its reading at 1000, while the older
    // pending record is left as it was.
    history.record(readingOf(third, 100), third);
    history.record(readingOf(third, 1000), third);

    ASSERT_EQ(history.records.size(), 2U);
    EXPECT_EQ(history.records[0].boot, third);
    EXPECT_EQ(history.records[0].after, read(readingOf(third, 1000)));
    EXPECT_EQ(history.records[1].after, pending);
}

TEST(RestartHistory, KeepsAnyNumberOfRecordsUntilTheNextInsertionTrimsToFifty) {
    for (const std::size_t count : {50U, 60U}) {
        SCOPED_TRACE(count);
        RestartHistory history = afterPreviousBoot();
        for (std::size_t i = 0; i < count; ++i) {
            const Boot old{"old-" + std::to_string(i), Date{1000.0 * static_cast<double>(i)}};
            history.records.push_back(RestartRecord{old, restarted, readingOf(old, 10), missed});
        }
        // A reading of the same boot inserts nothing, so no trim happens even at 60 records.
        history.record(readingOf(previous, 60'000), previous);
        EXPECT_EQ(history.records.size(), count);

        history.record(readingOf(current, 100), current);

        ASSERT_EQ(history.records.size(), 50U);
        EXPECT_EQ(history.records.front().boot, current);
        // The new record plus old-0 to old-48 make fifty, so old-48 is last and every older one is
        // dropped.
        EXPECT_EQ(history.records.back().boot.id, "old-48");
    }
}

} // namespace
} // namespace tolvenmark
