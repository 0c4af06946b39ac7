/*
 * Tests PressureDayRecorder, which takes the pressure of each monitor snapshot, folds it into a
 * PressureDay and saves the day to "Pressure History.json". The fixture builds the monitor first,
 * then the recorder with an optional given day and the fake clock, and counts dayChanged signals.
 * Readings are driven by advancing the clock, setting the kernel pressure, polling and turning the
 * event loop once. Cases cover when the file is written, the carry across gaps, loading good,
 * damaged and given days, bursts of snapshots, failed saves and the live timeline.
 */
#include "records/PressureDayRecorder.h"

#include "fakes/TempDir.h"
#include "health/MonitorHarness.h"
#include "records/RestartHistoryRecorder.h"

#include <QCoreApplication>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <memory>

namespace tolvenmark {
namespace {

using namespace testing;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Pair;

constexpr auto normal = MemoryPressure::normal;
constexpr auto warning = MemoryPressure::warning;
constexpr auto critical = MemoryPressure::critical;

// A recorder on the monitor of the fake machine, with its file in a temporary folder. The fake clock starts on
// the first second of a half hour.
class PressureDayRecorderTest : public MonitorTest {
protected:
    // Reuses an existing monitor, so a test that called make itself keeps its interval and its
    // monitor stays unstarted. A given day skips reading the file, and start=false lets a test
    // inspect the loaded day before any reading.
    PressureDayRecorder& makeRecorder(std::optional<PressureDay> day = std::nullopt, bool start = true,
                                      double interval = 300) {
        if (!monitor) {
            make(interval);
            monitor->start();
        }
        recorder = std::make_unique<PressureDayRecorder>(*monitor, file, std::move(day), clock.clock());
        // The recorder is the context object, so the connection goes away with the recorder and
        // the counter only sees this recorder's signals.
        QObject::connect(recorder.get(), &PressureDayRecorder::dayChanged, recorder.get(), [this] { ++changes; });
        if (start) {
            recorder->start();
        }
        return *recorder;
    }

    // The clock moves first so the reading is stamped at the new time. The event loop must turn
    // afterwards because the recorder reacts only then (see the burst test).
    void pollAfter(double seconds, MemoryPressure pressure) {
        clock.advance(seconds);
        machine.kernelPressure = rawValue(pressure);
        monitor->poll(QStringLiteral("check now"));
        QCoreApplication::processEvents();
    }

    // slotNumber is optional because infinite times have none; the fake clock is finite, so
    // dereferencing is fine here.
    std::int64_t slotNow() const { return *PressureDay::slotNumber(clock.now()); }

    // Decodes the file as it is on disk. A missing or undecodable file fails the expectation and
    // yields an empty day.
    PressureDay saved() const {
        const auto decoded =
            json::decodeText(dir.read(QStringLiteral("Pressure History.json")).toStdString(), decodePressureDay);
        EXPECT_TRUE(decoded.has_value()) << (decoded ? std::string() : decoded.error());
        return decoded.value_or(PressureDay{});
    }
    bool fileExists() const { return dir.exists(QStringLiteral("Pressure History.json")); }
    std::vector<QString> historyErrors() const {
        return log.texts(QStringLiteral("tolvenmark.history"), QtCriticalMsg);
    }

    TempDir dir;
    QString file = dir.file(QStringLiteral("Pressure History.json"));
    int changes = 0;
    std::unique_ptr<PressureDayRecorder> recorder;
};

// The clock starts on a slot boundary, so readings 600 and 1200 seconds later still fall in the
// first slot.
TEST_F(PressureDayRecorderTest, AReadingThatOnlyMovesTheLatestIsNotWritten) {
    machine.kernelPressure = rawValue(warning);
    PressureDayRecorder& r = makeRecorder();
    const std::int64_t slot = slotNow();
    EXPECT_THAT(saved().slots, ElementsAre(Pair(slot, warning)));
    EXPECT_EQ(saved(), r.day());
    EXPECT_EQ(changes, 1);

    // Removing the file lets fileExists show whether the next reading wrote anything.
    QFile::remove(file);
    // A normal reading cannot lower the slot's warning, so only latest moves. dayChanged still
    // fires, yet nothing is saved.
    pollAfter(600, normal);
    EXPECT_THAT(r.day().slots, ElementsAre(Pair(slot, warning)));
    EXPECT_EQ(r.day().latest, (PressureDay::Reading{clock.now(), normal}));
    EXPECT_EQ(changes, 2);
    EXPECT_FALSE(fileExists());

    // At 1200 seconds, still within the slot's 1800, critical raises the slot, and that change is
    // saved.
    pollAfter(600, critical);
    EXPECT_THAT(saved().slots, ElementsAre(Pair(slot, critical)));
}

// gap is the number of seconds between the two readings; carries tells whether the slot in between
// takes the first pressure.
struct GapCase {
    const char* name;
    double gap;
    bool carries;
};

class PressureGapTest : public PressureDayRecorderTest, public ::testing::WithParamInterface<GapCase> {};

// The first reading is 600 s into its slot. With a 3600 s interval, 3900 s is the largest gap that
// carries. A 3900 s gap puts the second reading at 4500 s, which is slot first+2. A 3901 s gap
// lands there too but leaves first+1 empty.
TEST_P(PressureGapTest, ThePollIntervalPlusFiveMinutesStillCarries) {
    clock.advance(600); // 10:10
    machine.kernelPressure = rawValue(warning);
    PressureDayRecorder& r = makeRecorder(std::nullopt, true, 3600);
    const std::int64_t first = slotNow();
    pollAfter(GetParam().gap, normal);

    // Slot first+2 stays warning although its own reading was normal, because the carried warning
    // is worse.
    if (GetParam().carries) {
        EXPECT_THAT(saved().slots,
                    ElementsAre(Pair(first, warning), Pair(first + 1, warning), Pair(first + 2, warning)));
    } else {
        EXPECT_THAT(saved().slots, ElementsAre(Pair(first, warning), Pair(first + 2, normal)));
    }
    EXPECT_EQ(saved(), r.day());
}

INSTANTIATE_TEST_SUITE_P(Gaps, PressureGapTest,
                         ::testing::Values(GapCase{"OneInterval", 3600, true}, GapCase{"WithTheAllowance", 3900, true},
                                           GapCase{"OneSecondMore", 3901, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The saved latest is 500 s old, which is within the 300 s interval plus five minutes. Its warning
// is therefore carried into the current slot before the new normal reading.
TEST_F(PressureDayRecorderTest, TheLoadedLatestReadingBridgesARelaunchWithinTheGap) {
    clock.advance(100);
    const std::int64_t slot = slotNow();
    PressureDay before;
    before.slots = {{slot - 1, warning}};
    before.latest = PressureDay::Reading{clock.now() - 500, warning};
    dir.write(QStringLiteral("Pressure History.json"),
              QByteArray::fromStdString(json::encodeText(encodePressureDay(before))));

    // Not started, so day() is exactly what was loaded from the file.
    PressureDayRecorder& r = makeRecorder(std::nullopt, false);
    EXPECT_EQ(r.day(), before);
    r.start();
    EXPECT_THAT(r.day().slots, ElementsAre(Pair(slot - 1, warning), Pair(slot, warning)));
    EXPECT_EQ(r.day().latest->pressure, normal);
    EXPECT_THAT(historyErrors(), IsEmpty());
}

// With no latest there is nothing to carry from. The loaded critical slot is kept, and the current
// slot gets only its own warning.
TEST_F(PressureDayRecorderTest, AFileWithoutALatestReadingLoadsAndCarriesNothing) {
    clock.advance(100);
    const std::int64_t slot = slotNow();
    dir.write(QStringLiteral("Pressure History.json"),
              QByteArray::fromStdString("{\"slots\":{\"" + std::to_string(slot - 1) + "\":4}}"));
    machine.kernelPressure = rawValue(warning);
    PressureDayRecorder& r = makeRecorder();
    EXPECT_THAT(r.day().slots, ElementsAre(Pair(slot - 1, critical), Pair(slot, warning)));
}

// A file that fails to decode is logged, and its bytes are kept under the same name with
// .unreadable appended. The day starts empty, and the first reading after start writes a fresh
// file.
TEST_F(PressureDayRecorderTest, AnUndecodableFileIsLoggedAndKeptAsideAndTheDayStartsEmpty) {
    dir.write(QStringLiteral("Pressure History.json"), R"({"slots":{"12a":1}})");
    PressureDayRecorder& r = makeRecorder(std::nullopt, false);
    EXPECT_EQ(r.day(), PressureDay{});
    ASSERT_FALSE(historyErrors().empty());
    EXPECT_TRUE(historyErrors().front().startsWith(QStringLiteral("Couldn't read the pressure history: ")));
    EXPECT_EQ(dir.read(QStringLiteral("Pressure History.json.unreadable")), R"({"slots":{"12a":1}})");

    r.start();
    EXPECT_EQ(saved(), r.day());
}

// A given day takes the place of the file, whose slot 5 is ignored, and constructing the recorder
// emits no dayChanged.
TEST_F(PressureDayRecorderTest, AGivenDayIsUsedAndTheFileNotRead) {
    dir.write(QStringLiteral("Pressure History.json"), R"({"slots":{"5":4}})");
    PressureDay given;
    given.slots = {{7, warning}};
    PressureDayRecorder& r = makeRecorder(given, false);
    EXPECT_EQ(r.day(), given);
    EXPECT_EQ(changes, 0);
}

// A poll and a kernel report come one after another before the loop turns, yet they produce only
// one change. That change is stamped with the clock at processing time, one second after the
// report.
TEST_F(PressureDayRecorderTest, ABurstOfSnapshotChangesRecordsOnce) {
    PressureDayRecorder& r = makeRecorder();
    ASSERT_EQ(changes, 1);
    clock.advance(30);
    monitor->poll(QStringLiteral("check now"));
    kernelReports(critical);
    clock.advance(1);
    EXPECT_EQ(changes, 1); // nothing until the main loop turns
    QCoreApplication::processEvents();
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(r.day().latest, (PressureDay::Reading{clock.now(), critical}));
    QCoreApplication::processEvents();
    EXPECT_EQ(changes, 2);
}

// A swap read error leaves the monitor without a snapshot, so no slot is filled and no file is
// written.
TEST_F(PressureDayRecorderTest, WithoutASnapshotNothingIsRecorded) {
    machine.swapError = SwapReader::ReadError{};
    PressureDayRecorder& r = makeRecorder();
    EXPECT_EQ(r.day(), PressureDay{});
    EXPECT_FALSE(fileExists());
}

TEST_F(PressureDayRecorderTest, TheTimelineShowsTheLivePressureAndStoresNothing) {
    // The monitor is made but not started here, so makeRecorder skips starting it and no reading
    // reaches the recorder.
    make(300);
    PressureDayRecorder& r = makeRecorder(PressureDay{}, false);
    EXPECT_EQ(r.timeline(std::nullopt), PressureDay::Timeline{});
    PressureDay::Timeline live{};
    live.back() = critical;
    EXPECT_EQ(r.timeline(critical), live);
    EXPECT_EQ(r.day(), PressureDay{});
    EXPECT_FALSE(fileExists());
}

// A file named "blocked" sits where the folder should be, so the first save fails once and is
// logged. The slot stays in memory.
TEST_F(PressureDayRecorderTest, AFailedSaveIsLoggedKeepsTheDayAndIsTriedAtTheNextSlotChange) {
    file = dir.file(QStringLiteral("blocked/Pressure History.json"));
    dir.write(QStringLiteral("blocked"), "a file where the folder should be");
    PressureDayRecorder& r = makeRecorder();
    EXPECT_EQ(r.day().slots.size(), 1U);
    ASSERT_EQ(historyErrors().size(), 1U);
    EXPECT_TRUE(historyErrors().front().startsWith(QStringLiteral("Couldn't save the pressure history: ")));

    QFile::remove(dir.file(QStringLiteral("blocked")));
    // 1800 s moves into the next slot. That slot change retries the save, which now creates the
    // folder and the file.
    pollAfter(1800, normal);
    EXPECT_TRUE(dir.exists(QStringLiteral("blocked/Pressure History.json")));
}

// The pressure file shares the restart history's folder. Without a data folder there is no file at
// all.
TEST(PressureDayRecorderFile, LivesBesideTheRestartHistory) {
    const AppFiles files(QStringLiteral("/home/u/.local/share/Tolvenmark"));
    EXPECT_EQ(PressureDayRecorder::defaultFile(files),
              QStringLiteral("/home/u/.local/share/Tolvenmark/Pressure History.json"));
    EXPECT_EQ(QFileInfo(*PressureDayRecorder::defaultFile(files)).path(),
              QFileInfo(*RestartHistoryRecorder::defaultFile(files)).path());
    EXPECT_EQ(PressureDayRecorder::defaultFile(AppFiles(QString())), std::nullopt);
}

} // namespace
} // namespace tolvenmark
