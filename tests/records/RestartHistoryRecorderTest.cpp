/*
 * Unit tests of RestartHistoryRecorder driven through RecorderTest's fakes: a settable clock, a
 * scheduler of wake-ups, a disk whose reads can be held and released, a snapshot monitor, and a
 * folder for the JSON file. They cover when the after-restart reading is scheduled and settled,
 * and how free-space and capacity reads run off the main thread, one at a time and within their
 * bounds. They also cover the payoff and its shown mark, restart choices, and how failures to read
 * or save leave the user's file alone. pollAfter moves the clock on by the given seconds before a
 * poll, and waitUntil spins the event loop until an off-thread result is in.
 */
#include "RecordValues.h"
#include "RecorderHarness.h"
#include "fakes/OrdinaryUser.h"
#include "fakes/WaitUntil.h"

#include <QFile>
#include <QThreadPool>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tolvenmark {
namespace {

using namespace testing;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class RestartHistoryRecorderTest : public RecorderTest {};

TEST_F(RestartHistoryRecorderTest, StartedEarlyItWakesTheMonitorOnceWhenTheAfterReadingIsDue) {
    // The previous boot ended 4000 seconds before this one, more than the 600 that still counts as
    // a restart, so the kind is startedUp.
    RestartHistoryRecorder& r = makeRecorder(thisBoot(), afterBootBefore(4000));

    ASSERT_EQ(r.history().records.size(), 1U);
    EXPECT_EQ(r.history().records.front().kind, startedUp(4000));
    EXPECT_EQ(r.history().records.front().after, pending);
    EXPECT_EQ(saved(), r.history());
    EXPECT_THAT(historyLines(QtInfoMsg),
                ElementsAre(QStringLiteral("Restart history: startedUp(offFor: 4000), after pending")));
    ASSERT_EQ(tasks.requests().size(), 1U);
    EXPECT_EQ(tasks.requests().front().variant, FakeScheduler::Variant::afterThroughSuspend);
    // Uptime is 100 at start, so a wake-up after 801 seconds lands at 901, inside the 900 to 3600
    // window that settles the record.
    EXPECT_EQ(tasks.requests().front().delay, 801);

    disk->free = 123;
    tasks.advance(801);
    // The wake-up takes exactly one snapshot, tagged with its own reason.
    EXPECT_EQ(linesStartingWith(QStringLiteral("Snapshot (restart history)")), 1);
    QCoreApplication::processEvents();
    // Settling waits for a free-space read off the main thread, so the test waits as well.
    ASSERT_TRUE(waitUntil([&] { return !r.isSettling(); }));

    const RestartReading settling = r.history().latest->reading;
    EXPECT_EQ(settling.uptime, 901);
    EXPECT_EQ(settling.freeDisk, 123); // read at once for the reading that settles the record
    EXPECT_EQ(r.history().records.front().after, read(settling));
    EXPECT_EQ(saved(), r.history());
    // Further polls bring no second wake-up request; the record is already settled.
    pollAfter(60);
    pollAfter(60);
    EXPECT_EQ(tasks.requests().size(), 1U);
}

TEST_F(RestartHistoryRecorderTest, StartedLateItSettlesOnceTheFreeSpaceIsInAndSchedulesNothing) {
    // Starts at uptime 1000, already inside the settling window, so nothing needs scheduling.
    machine.bootTime = clock.now() - 1000;
    disk->free = 77;
    // The held read keeps the recorder settling until it is released.
    disk->hold();
    RestartHistoryRecorder& r = makeRecorder(thisBoot(), afterBootBefore(30));
    EXPECT_TRUE(r.isSettling());
    pollAfter(10);
    EXPECT_TRUE(r.history().records.empty()); // readings meanwhile wait for the one under way
    disk->release();
    ASSERT_TRUE(waitUntil([&] { return !r.isSettling(); }));

    ASSERT_EQ(r.history().records.size(), 1U);
    EXPECT_EQ(r.history().records.front().kind, restarted);
    EXPECT_EQ(r.history().records.front().after, read(r.history().latest->reading));
    EXPECT_EQ(r.history().latest->reading.freeDisk, 77);
    EXPECT_EQ(r.history().latest->reading.uptime, 1010);
    // One read serves settling; no separate background read is started.
    EXPECT_EQ(disk->freeReads, 1);
    EXPECT_FALSE(r.isReadingFreeDisk());
    EXPECT_THAT(tasks.requests(), IsEmpty());
}

TEST_F(RestartHistoryRecorderTest, FreeDiskIsReadInTheBackgroundOnceTheCacheIsHalfAnHourOld) {
    disk->free = 111;
    RestartHistoryRecorder& r = makeRecorder(thisBoot());
    EXPECT_EQ(r.history().latest->reading.freeDisk, std::nullopt); // nothing known yet
    ASSERT_TRUE(waitUntil([&] { return !r.isReadingFreeDisk(); }));
    EXPECT_EQ(disk->freeReads, 1);

    disk->free = 222;
    // At 1799 seconds the cached value is still fresh, so no read starts.
    pollAfter(1799);
    EXPECT_EQ(r.history().latest->reading.freeDisk, 111);
    EXPECT_FALSE(r.isReadingFreeDisk());
    EXPECT_EQ(disk->freeReads, 1);

    pollAfter(1);
    EXPECT_EQ(r.history().latest->reading.freeDisk, 111); // the read it starts comes back later
    ASSERT_TRUE(waitUntil([&] { return !r.isReadingFreeDisk(); }));
    EXPECT_EQ(disk->freeReads, 2);

    // A value that came back enters the history only with the next reading, and that reading is
    // saved.
    pollAfter(10);
    EXPECT_EQ(r.history().latest->reading.freeDisk, 222);
    EXPECT_EQ(saved().latest->reading.freeDisk, 222);
}

TEST_F(RestartHistoryRecorderTest, OneBackgroundReadAtATime) {
    backgroundBound = 600; // the read's deadline is not what is tested: a loaded machine must not reach it
    disk->hold();
    RestartHistoryRecorder& r = makeRecorder(thisBoot());
    ASSERT_TRUE(r.isReadingFreeDisk());

    // Each poll is far past the half-hour mark, yet while a read is outstanding none is added.
    pollAfter(3600);
    pollAfter(3600);
    EXPECT_EQ(disk->freeReads, 1);

    disk->release();
    ASSERT_TRUE(waitUntil([&] { return !r.isReadingFreeDisk(); }));
    pollAfter(10);
    // The fake disk's free value, which this test never changes.
    EXPECT_EQ(r.history().latest->reading.freeDisk, 100'000'000'000);
}

TEST_F(RestartHistoryRecorderTest, AVolumeThatHangsPastTheDeadlineHoldsOneReadNotOneMoreEachHalfHour) {
    // A bound of 0.05 seconds makes the recorder give up waiting almost at once, while the held
    // read itself stays outstanding.
    backgroundBound = 0.05;
    disk->hold();
    RestartHistoryRecorder& r = makeRecorder(thisBoot());
    const QString gaveUp = QStringLiteral("The free disk space took too long to read; it is read again once that read "
                                          "returns");
    ASSERT_TRUE(waitUntil([&] { return !historyLines(QtWarningMsg).empty(); }));
    EXPECT_THAT(historyLines(QtWarningMsg), ElementsAre(gaveUp));
    // Giving up does not end the read, and no new read starts until this one returns.
    EXPECT_TRUE(r.isReadingFreeDisk()); // its thread has not returned

    pollAfter(1800);
    pollAfter(1800);
    EXPECT_EQ(disk->freeReads, 1);

    disk->release();
    ASSERT_TRUE(waitUntil([&] { return !r.isReadingFreeDisk(); }));
    // Only once the hung read has returned does the next half-hour poll start a new one.
    pollAfter(1800);
    ASSERT_TRUE(waitUntil([&] { return !r.isReadingFreeDisk(); }));
    EXPECT_EQ(disk->freeReads, 2);
    pollAfter(10);
    EXPECT_EQ(r.history().latest->reading.freeDisk, 100'000'000'000);
}

TEST_F(RestartHistoryRecorderTest, EveryBurstOfSnapshotChangesGivesOneReadingAfterIt) {
    // With false the test calls start itself; the second call adds no second reading.
    RestartHistoryRecorder& r = makeRecorder(thisBoot(), std::nullopt, false);
    r.start();
    r.start();
    EXPECT_EQ(changes, 1); // the reading at start, once

    for (int i = 0; i < 3; ++i) {
        clock.advance(10);
        // Three polls in a row are merged into one change, sent from the event loop.
        monitor->poll(QStringLiteral("check now"));
    }
    EXPECT_EQ(changes, 1);
    QCoreApplication::processEvents();

    EXPECT_EQ(changes, 2);
    EXPECT_EQ(r.history().latest->reading.at, clock.now());
    // Uptime 100 at start plus three steps of 10 seconds.
    EXPECT_EQ(r.history().latest->reading.uptime, 130);
}

TEST_F(RestartHistoryRecorderTest, WithoutABootNothingIsRecordedAndTheFileStaysAsItWas) {
    // The shown mark in this file lets the test check that loading still happens.
    const QByteArray original = "{ \"records\": [],\n  \"payoffShown\": \"boot-b\" }\n";
    dir.write(QStringLiteral("Restart History.json"), original);
    RestartHistoryRecorder& r = makeRecorder(std::nullopt);

    pollAfter(60);
    EXPECT_EQ(r.noteRestartChosen(QStringLiteral("Swap growing")), std::nullopt);
    r.finalReading(QStringLiteral("quit"));
    EXPECT_FALSE(r.setPayoffShown("boot-b"));

    // Byte-for-byte equal: neither the poll, the choice, the final reading nor the shown mark
    // wrote anything.
    EXPECT_EQ(dir.read(QStringLiteral("Restart History.json")), original);
    EXPECT_EQ(r.history().payoffShown, "boot-b"); // loaded all the same
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(linesStartingWith(QStringLiteral("Snapshot (quit)")), 0);
    EXPECT_THAT(historyLines(QtCriticalMsg),
                ElementsAre(QStringLiteral("Couldn't read the boot, so restarts aren't recorded")));
}

TEST_F(RestartHistoryRecorderTest, AChoiceIsSavedAndCanBeTakenBack) {
    RestartHistoryRecorder& r = makeRecorder(thisBoot());
    const int before = changes;

    // The first choice replaces nothing, so the return is empty.
    EXPECT_EQ(r.noteRestartChosen(QStringLiteral("Swap growing")), std::nullopt);
    const RestartHistory::Choice first{"boot-b", clock.now(), QStringLiteral("Swap growing")};
    EXPECT_EQ(saved().choice, first);

    clock.advance(30);
    // A choice with no reason is still a choice; the one it replaced is handed back so it can be
    // restored.
    const auto replaced = r.noteRestartChosen(std::nullopt);
    EXPECT_EQ(replaced, first);
    EXPECT_EQ(saved().choice, (RestartHistory::Choice{"boot-b", clock.now(), std::nullopt}));

    // Taking back restores the given choice, and taking back nothing clears it.
    r.takeBackRestartChoice(replaced);
    EXPECT_EQ(saved().choice, first);
    r.takeBackRestartChoice(std::nullopt);
    EXPECT_EQ(saved().choice, std::nullopt);
    // Two notes and two takebacks each count as one change.
    EXPECT_EQ(changes - before, 4);
}

TEST_F(RestartHistoryRecorderTest, TheLastReadingAtQuitPollsReadsTheDiskAndSaves) {
    RestartHistoryRecorder& r = makeRecorder(thisBoot());
    ASSERT_TRUE(waitUntil([&] { return !r.isReadingFreeDisk(); }));
    disk->free = 5;
    clock.advance(20);

    // The final reading polls, reads the disk on the spot and saves before returning.
    r.finalReading(QStringLiteral("quit"));

    EXPECT_EQ(linesStartingWith(QStringLiteral("Snapshot (quit)")), 1);
    EXPECT_EQ(saved().latest->reading.at, clock.now());
    EXPECT_EQ(saved().latest->reading.freeDisk, 5);
}

TEST_F(RestartHistoryRecorderTest, TheLastReadingWaitsForAStuckDiskOnlyUpToItsBound) {
    // The final reading waits at most 0.05 seconds for the disk.
    finalBound = 0.05;
    RestartHistoryRecorder& r = makeRecorder(thisBoot());
    ASSERT_TRUE(waitUntil([&] { return !r.isReadingFreeDisk(); }));
    disk->hold();
    clock.advance(20);

    r.finalReading(QStringLiteral("quit"));

    EXPECT_EQ(saved().latest->reading.at, clock.now());
    // The disk is held, so the reading keeps the free space known from the start-up read.
    EXPECT_EQ(saved().latest->reading.freeDisk, 100'000'000'000); // the value known before
    EXPECT_THAT(historyLines(QtCriticalMsg),
                ElementsAre(QStringLiteral(
                    "The free disk space took too long to read, so the last reading keeps the known value")));
}

// A home folder on a network volume that stopped answering: the reading that settles the after-restart record
// waits for it off the main thread, on a thread the quit does not wait for, and only up to its bound.
TEST_F(RestartHistoryRecorderTest, TheSettlingReadingWaitsForAStuckVolumeOffTheMainThreadUpToItsBound) {
    machine.bootTime = clock.now() - 1000;
    // The settling read is bounded at 0.05 seconds, after which the record settles without free
    // space.
    settlingBound = 0.05;
    disk->hold();
    RestartHistoryRecorder& r = makeRecorder(thisBoot(), afterBootBefore(30));

    EXPECT_TRUE(r.isSettling());
    EXPECT_TRUE(r.history().records.empty()); // nothing recorded before the free space is in
    // An idle global pool shows that the held read runs on some other thread, one the application
    // does not wait for.
    EXPECT_TRUE(QThreadPool::globalInstance()->waitForDone(0));

    ASSERT_TRUE(waitUntil([&] { return !r.isSettling(); }));
    ASSERT_EQ(r.history().records.size(), 1U);
    EXPECT_EQ(r.history().records.front().after, read(r.history().latest->reading));
    // No free space is known yet, so the settled reading has none.
    EXPECT_EQ(r.history().latest->reading.freeDisk, std::nullopt);
    EXPECT_EQ(saved(), r.history());
    EXPECT_THAT(historyLines(QtCriticalMsg),
                ElementsAre(QStringLiteral(
                    "The free disk space took too long to read, so the after-restart reading has none")));
}

TEST_F(RestartHistoryRecorderTest, TheBackgroundReadOfAStuckVolumeHoldsUpNeitherTheMainThreadNorTheQuit) {
    disk->hold();
    RestartHistoryRecorder& r = makeRecorder(thisBoot());
    EXPECT_TRUE(r.isReadingFreeDisk());
    // The start-up reading is recorded without waiting for the held disk.
    EXPECT_TRUE(r.history().latest.has_value());
    // The application waits for the global thread pool when it ends.
    EXPECT_TRUE(QThreadPool::globalInstance()->waitForDone(0));
}

// Builds a history whose one record is already settled with `after`, and whose latest entry is
// that same reading of the boot.
RestartHistory withNewestRecord(const Boot& boot, RestartRecord::Kind kind, RestartReading before,
                                RestartReading after) {
    RestartHistory history;
    history.records = {RestartRecord{boot, std::move(kind), before, read(after)}};
    history.latest = RestartHistory::Latest{boot, after};
    return history;
}

TEST_F(RestartHistoryRecorderTest, ThePayoffOfThisBootCarriesTheCapacityReadOnceAndIsShownOnce) {
    const Boot boot = thisBoot();
    // Free space goes from 10 GB before to 30 GB after, a disk change, so the payoff needs the
    // disk capacity.
    const RestartReading before{boot.date - 50, 90'000, MemoryPressure::critical, 6'442'450'944, 10'000'000'000};
    const RestartReading after{boot.date + 1000, 1000, MemoryPressure::normal, 0, 30'000'000'000};
    RestartHistoryRecorder& r = makeRecorder(boot, withNewestRecord(boot, restarted, before, after), false);

    // The capacity is read off the main thread; the payoff waits for it and is then asked for again.
    disk->hold();
    // While the capacity read is held there is no payoff, and asking again starts no second read
    // and sends no change.
    EXPECT_FALSE(r.payoff(lenientThresholds).has_value());
    EXPECT_FALSE(r.payoff(lenientThresholds).has_value());
    EXPECT_EQ(changes, 0);
    disk->release();
    // The change that arrives when the capacity comes in is the cue to ask for the payoff again.
    ASSERT_TRUE(waitUntil([&] { return changes == 1; }));
    const auto payoff = r.payoff(lenientThresholds);
    ASSERT_TRUE(payoff.has_value());
    EXPECT_EQ(payoff->diskCapacity, 500'000'000'000);
    EXPECT_TRUE(r.payoff(lenientThresholds).has_value());
    // Each payoff call after the first uses the cached capacity.
    EXPECT_EQ(disk->capacityReads, 1);

    // A mark for an id other than the payoff's is refused and hides nothing.
    EXPECT_FALSE(r.setPayoffShown("boot-a"));
    EXPECT_TRUE(r.payoff(lenientThresholds).has_value());
    EXPECT_TRUE(r.setPayoffShown(payoff->id));
    EXPECT_FALSE(r.payoff(lenientThresholds).has_value());
    // Only the capacity arrival and the accepted mark count as changes.
    EXPECT_EQ(changes, 2);

    // A new recorder for the same boot loads the saved mark and offers no payoff.
    makeRecorder(boot); // a later launch loads the mark
    EXPECT_EQ(recorder->history().payoffShown, "boot-b");
    EXPECT_FALSE(recorder->payoff(lenientThresholds).has_value());
}

TEST_F(RestartHistoryRecorderTest, TheCapacityIsReadOnlyForADiskChangeAndAnAbsentOneStaysCached) {
    const Boot boot = thisBoot();
    disk->capacity = std::nullopt;
    const RestartReading swapBefore{boot.date - 50, 90'000, MemoryPressure::critical, 0, std::nullopt};
    const RestartReading swapAfter{boot.date + 1000, 1000, MemoryPressure::normal, 0, std::nullopt};
    RestartHistoryRecorder& noDisk =
        makeRecorder(boot, withNewestRecord(boot, restarted, swapBefore, swapAfter), false);
    // Free space is unknown before and after, so the payoff is ready at once and reads no
    // capacity.
    ASSERT_TRUE(noDisk.payoff(lenientThresholds).has_value());
    EXPECT_EQ(disk->capacityReads, 0);

    RestartReading diskBefore = swapBefore;
    RestartReading diskAfter = swapAfter;
    diskBefore.freeDisk = 0;
    diskAfter.freeDisk = 2'000'000'000;
    RestartHistoryRecorder& withDisk =
        makeRecorder(boot, withNewestRecord(boot, restarted, diskBefore, diskAfter), false);
    EXPECT_FALSE(withDisk.payoff(lenientThresholds).has_value());
    // The capacity read comes back empty; the repeated payoff calls in this wait still read it
    // only once, because an absent value is cached too.
    ASSERT_TRUE(waitUntil([&] { return withDisk.payoff(lenientThresholds).has_value(); }));
    EXPECT_EQ(withDisk.payoff(lenientThresholds)->diskCapacity, std::nullopt);
    EXPECT_EQ(disk->capacityReads, 1);
}

TEST_F(RestartHistoryRecorderTest, APayoffWhoseCapacityIsStuckComesWithoutItAfterTheBound) {
    const Boot boot = thisBoot();
    const RestartReading before{boot.date - 50, 90'000, MemoryPressure::normal, 0, 0};
    const RestartReading after{boot.date + 1000, 1000, MemoryPressure::normal, 0, 2'000'000'000};
    // This bound also limits the capacity read, so a held disk gives a payoff without capacity
    // after 0.05 seconds.
    settlingBound = 0.05;
    disk->hold();
    RestartHistoryRecorder& r =
        makeRecorder(boot, withNewestRecord(boot, suggested(std::nullopt), before, after), false);

    EXPECT_FALSE(r.payoff(lenientThresholds).has_value());
    // The held capacity read does not occupy the global pool, so quitting is not held up by it.
    EXPECT_TRUE(QThreadPool::globalInstance()->waitForDone(0));
    ASSERT_TRUE(waitUntil([&] { return r.payoff(lenientThresholds).has_value(); }));
    EXPECT_EQ(r.payoff(lenientThresholds)->diskCapacity, std::nullopt);
    EXPECT_EQ(disk->capacityReads, 1);
}

TEST_F(RestartHistoryRecorderTest, NoPayoffForARecordOfAnEarlierBoot) {
    const Boot earlier{"boot-a", machine.bootTime - 90'000};
    const RestartReading before{earlier.date - 50, 90'000, MemoryPressure::critical, 0, std::nullopt};
    const RestartReading after{earlier.date + 1000, 1000, MemoryPressure::normal, 0, std::nullopt};
    RestartHistoryRecorder& r = makeRecorder(thisBoot(), withNewestRecord(earlier, restarted, before, after), false);
    // The record on its own would make a payoff; the recorder refuses it because the record's boot
    // is not the current one.
    EXPECT_TRUE(RestartPayoff::make(r.history().records.front(), lenientThresholds).has_value());
    EXPECT_FALSE(r.payoff(lenientThresholds).has_value());
}

TEST_F(RestartHistoryRecorderTest, AnUndecodableFileIsSetAsideAndReplacedByTheNextSave) {
    // The record has a kind but no boot, so decoding fails.
    dir.write(QStringLiteral("Restart History.json"), R"({"records":[{"kind":{}}]})");
    RestartHistoryRecorder& r = makeRecorder(thisBoot(), std::nullopt, false);

    EXPECT_EQ(r.history(), RestartHistory{});
    EXPECT_THAT(historyLines(QtCriticalMsg),
                Contains(QStringLiteral("Couldn't read the restart history: No value associated with key \"boot\".")));
    // The unreadable file is kept beside the original name rather than lost.
    EXPECT_EQ(dir.read(QStringLiteral("Restart History.json.unreadable")), R"({"records":[{"kind":{}}]})");

    // Starting records a reading, and the save writes a new file over the name that was set aside.
    r.start();
    EXPECT_EQ(saved(), r.history());
    EXPECT_TRUE(r.history().latest.has_value());
}

// Not "no history": the first save would put a history of one boot in place of the user's.
TEST_F(RestartHistoryRecorderTest, AFileThatCannotBeReadIsNeverWrittenOver) {
    const QString path = dir.write(QStringLiteral("Restart History.json"), "the user's history");
    // Write-only, so opening for reading fails with a permission error; the test runs as an
    // ordinary user because root ignores the owner bits.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::WriteOwner));
    const bool refused = runAsOrdinaryUser(dir.path(), [&] {
        RestartHistoryRecorder& r = makeRecorder(thisBoot());
        const auto errors = historyLines(QtCriticalMsg);
        // Recording still goes on in memory, and exactly one error is logged.
        return r.history().latest.has_value() && errors.size() == 1 &&
               errors.front().endsWith(QStringLiteral("could not be read (Permission denied), so it is not replaced"));
    });
    EXPECT_TRUE(refused);
    // Read access is given back so the test can compare the contents.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    EXPECT_EQ(dir.read(QStringLiteral("Restart History.json")), "the user's history");
}

TEST_F(RestartHistoryRecorderTest, AMissingFileIsAnEmptyHistoryWithoutComplaint) {
    RestartHistoryRecorder& r = makeRecorder(thisBoot(), std::nullopt, false);
    EXPECT_EQ(r.history(), RestartHistory{});
    EXPECT_THAT(historyLines(QtCriticalMsg), IsEmpty());
}

TEST_F(RestartHistoryRecorderTest, AFailedSaveIsLoggedAndTheHistoryStays) {
    file = dir.file(QStringLiteral("blocked/Restart History.json"));
    // A regular file where the folder should be makes every save fail.
    dir.write(QStringLiteral("blocked"), "a file where the folder should be");
    RestartHistoryRecorder& r = makeRecorder(thisBoot());

    EXPECT_TRUE(r.history().latest.has_value());
    ASSERT_EQ(historyLines(QtCriticalMsg).size(), 1U);
    EXPECT_TRUE(historyLines(QtCriticalMsg).front().startsWith(QStringLiteral("Couldn't save the restart history: ")));
}

TEST_F(RestartHistoryRecorderTest, TheWakeUpEndsWithTheRecorder) {
    makeRecorder(thisBoot(), afterBootBefore(4000));
    ASSERT_EQ(tasks.pendingCount(), 1U);
    // Destroying the recorder cancels its scheduled wake-up, so advancing past it takes no
    // snapshot.
    recorder.reset();
    EXPECT_EQ(tasks.pendingCount(), 0U);
    tasks.advance(1000);
    EXPECT_EQ(linesStartingWith(QStringLiteral("Snapshot (restart history)")), 0);
}

TEST(RestartHistoryRecorderFile, LivesInTheAppsFolder) {
    EXPECT_EQ(RestartHistoryRecorder::defaultFile(AppFiles(QStringLiteral("/home/u/.local/share/Tolvenmark"))),
              QStringLiteral("/home/u/.local/share/Tolvenmark/Restart History.json"));
    // With no app folder there is nowhere to keep the file.
    EXPECT_EQ(RestartHistoryRecorder::defaultFile(AppFiles(QString())), std::nullopt);
}

} // namespace
} // namespace tolvenmark
