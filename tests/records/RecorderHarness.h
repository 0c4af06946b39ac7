#pragma once

#include "fakes/TempDir.h"
#include "health/MonitorHarness.h"
#include "records/RestartHistoryFile.h"
#include "records/RestartHistoryRecorder.h"

#include <QCoreApplication>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace tolvenmark::testing {

// The startup volume as the recorder reads it; reads may come from any thread and can be held at a gate, as
// a hung network volume holds them. A held read gives up after ten seconds, a bound for a broken test only.
struct FakeDisk {
    std::atomic<std::int64_t> free{100'000'000'000};
    std::atomic<int> freeReads{0};
    std::optional<std::int64_t> capacity{500'000'000'000};
    std::atomic<int> capacityReads{0};

    std::optional<std::int64_t> readFree() {
        ++freeReads;
        waitWhileHeld();
        return free.load();
    }
    std::optional<std::int64_t> readCapacity() {
        ++capacityReads;
        waitWhileHeld();
        return capacity;
    }
    void hold() {
        const std::lock_guard lock(mutex);
        held = true;
    }
    void release() {
        const std::lock_guard lock(mutex);
        held = false;
        opened.notify_all();
    }

private:
    void waitWhileHeld() {
        std::unique_lock lock(mutex);
        opened.wait_for(lock, std::chrono::seconds(10), [this] { return !held; });
    }

    std::mutex mutex;
    std::condition_variable opened;
    bool held = false;
};

// A recorder on the monitor of the fake machine, up 100 s at the start, with its file in a temporary folder.
class RecorderTest : public MonitorTest {
protected:
    RecorderTest() { machine.bootTime = clock.now() - 100; }
    ~RecorderTest() override {
        disk->release(); // no read stays held behind a finished test
        recorder.reset();
    }

    Boot thisBoot() const { return Boot{"boot-b", machine.bootTime}; }
    // A history whose last reading was taken in the boot before, `offFor` seconds before this one began.
    RestartHistory afterBootBefore(double offFor) const {
        const Boot before{"boot-a", machine.bootTime - offFor - 50'000};
        RestartHistory history;
        history.latest =
            RestartHistory::Latest{before, RestartReading{machine.bootTime - offFor, 50'000, MemoryPressure::warning,
                                                          6'000'000'000, 20'000'000'000}};
        return history;
    }

    RestartHistoryRecorder::Dependencies recorderDependencies() {
        RestartHistoryRecorder::Dependencies d;
        d.now = clock.clock();
        d.readFreeDisk = [disk = disk] { return disk->readFree(); };
        d.readDiskCapacity = [disk = disk] { return disk->readCapacity(); };
        if (realDisk) {
            d.readFreeDisk = {};
            d.readDiskCapacity = {};
        }
        d.scheduling = tasks.scheduling();
        d.sessionEvents = powerOffEvents;
        d.finalDiskReadBound = finalBound;
        d.settlingDiskReadBound = settlingBound;
        d.backgroundDiskReadBound = backgroundBound;
        return d;
    }

    // Starts the monitor first, as the shell does, then builds the recorder (loading its file unless given a
    // history); `start` starts it too.
    RestartHistoryRecorder& makeRecorder(std::optional<Boot> boot, std::optional<RestartHistory> history = std::nullopt,
                                         bool start = true) {
        if (!monitor) {
            make();
            monitor->start();
        }
        recorder = std::make_unique<RestartHistoryRecorder>(*monitor, file, std::move(boot), std::move(history),
                                                            recorderDependencies());
        QObject::connect(recorder.get(), &RestartHistoryRecorder::historyChanged, recorder.get(),
                         [this] { ++changes; });
        if (start) {
            recorder->start();
        }
        return *recorder;
    }

    // One ordinary reading of the monitor `seconds` later, and the turn of the event loop that follows it.
    void pollAfter(double seconds) {
        clock.advance(seconds);
        monitor->poll(QStringLiteral("check now"));
        QCoreApplication::processEvents();
    }

    RestartHistory saved() const {
        const auto decoded =
            json::decodeText(dir.read(QStringLiteral("Restart History.json")).toStdString(), decodeRestartHistory);
        EXPECT_TRUE(decoded.has_value()) << (decoded ? std::string() : decoded.error());
        return decoded.value_or(RestartHistory{});
    }

    std::vector<QString> historyLines(QtMsgType type) const {
        return log.texts(QStringLiteral("tolvenmark.history"), type);
    }

    TempDir dir;
    QString file = dir.file(QStringLiteral("Restart History.json"));
    std::shared_ptr<FakeDisk> disk = std::make_shared<FakeDisk>();
    FakeScheduler tasks{clock};
    double finalBound = 10;      // seconds; a bound for a broken test only, unless a test lowers it
    double settlingBound = 10;   // the same for the reads off the main thread
    double backgroundBound = 10; // the same for the background free-space read
    bool realDisk = false;       // the volume of this machine in place of the fake one
    SessionEvents* powerOffEvents = nullptr;
    int changes = 0;
    std::unique_ptr<RestartHistoryRecorder> recorder;
};

} // namespace tolvenmark::testing
