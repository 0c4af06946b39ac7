#pragma once

#include "fakes/ChildProcess.h"
#include "fakes/FakeProcTree.h"
#include "fakes/FakeScheduler.h"
#include "fakes/TempDir.h"
#include "fakes/TextPrinter.h"
#include "fakes/WaitUntil.h"
#include "health/MonitorHarness.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/desktop/DesktopEntryIndex.h"
#include "platform/x11/FrontmostAppWatcher.h"
#include "reminders/ReminderScheduler.h"
#include "support/OffMain.h"

#include <QCoreApplication>
#include <QTimeZone>
#include <condition_variable>
#include <limits>
#include <memory>
#include <mutex>

namespace tolvenmark::testing {

// A display-server reader that answers only when the test lets it, on the thread it runs on. It outlives
// the test: a worker still waiting holds it.
class HeldReader {
public:
    ReminderScheduler::WindowServerMemory read() {
        std::unique_lock lock(m_mutex);
        ++m_calls;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_answer.has_value(); });
        ++m_finished;
        return *m_answer;
    }
    void answer(std::optional<std::uint64_t> bytes) {
        const std::lock_guard lock(m_mutex);
        m_answer = ReminderScheduler::WindowServerMemory{bytes, QStringLiteral("Xorg")};
        m_changed.notify_all();
    }
    int calls() const {
        const std::lock_guard lock(m_mutex);
        return m_calls;
    }
    int finished() const {
        const std::lock_guard lock(m_mutex);
        return m_finished;
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::optional<ReminderScheduler::WindowServerMemory> m_answer;
    int m_calls = 0;
    int m_finished = 0;
};

// A reminder scheduler on a real health monitor that reads a fake machine, with two running apps that are
// real children (so their exits are real) described by a fake process tree: Editor, large enough to be named
// under critical pressure, and Notes. The surface, the app in front, the idle time and the display server
// are played by the test.
class SchedulerTest : public MonitorTest {
protected:
    static constexpr std::uint64_t MiB = 1048576;

    SchedulerTest() {
        machine.bootTime = clock.now() - 4 * 86400; // past the swap and update uptimes
        tree.addApp("editor", "Editor", "/opt/editor/editor");
        tree.addApp("notes", "Notes", "/opt/notes/notes");
        rules.physicalMemory = 1024 * MiB; // 400 MiB is a large app
        rules.suggestsQuitting = true;
    }

    void SetUp() override {
        editor = std::make_unique<ChildProcess>(sleepPath, std::vector<std::string>{"1000"});
        notes = std::make_unique<ChildProcess>(sleepPath, std::vector<std::string>{"1000"});
        ASSERT_TRUE(editor->waitForExec());
        ASSERT_TRUE(notes->waitForExec());
        tree.add({{.pid = editor->pid(), .comm = "editor", .exe = "/opt/editor/editor", .rssAnonKB = 400 * 1024},
                  {.pid = notes->pid(), .comm = "notes", .exe = "/opt/notes/notes", .rssAnonKB = 50 * 1024}});
    }

    void TearDown() override {
        reminders.reset(); // before the monitor it reads
        monitor.reset();
    }

    // The monitor, started: its first reading is there.
    HealthMonitor& startMonitor() {
        HealthMonitor::Dependencies d = dependencies();
        d.scanApps = true;
        ProcessMemoryReader::Sources sources;
        sources.root = tree.root();
        sources.desktop = desktop;
        sources.bootSeconds = [] { return 100.0; };
        sources.ticksPerSecond = 100;
        d.processReader = ProcessMemoryReader(sources);
        d.windowCounter = WindowCounter();
        d.canQuit = [](pid_t) { return true; };
        d.browserAppPaths = [] { return std::set<std::string>{}; };
        d.isBrowser = [](pid_t, const std::set<std::string>&) { return false; };
        d.frontmost = &frontmostWatcher;
        // The monitor's own thread for each scan, counted, so that a reading can wait for its apps.
        d.runScanOffMain = [this](std::function<HealthMonitor::ScanRecord()> scan,
                                  std::function<void(HealthMonitor::ScanRecord)> done) {
            ++scansRunning;
            runOnOwnThread<HealthMonitor::ScanRecord>(
                &scanContext, std::move(scan),
                [this, done = std::move(done)](std::optional<HealthMonitor::ScanRecord> record) {
                    --scansRunning;
                    done(record.value_or(HealthMonitor::ScanRecord{}));
                });
        };
        monitor = std::make_unique<HealthMonitor>(300, lenientThresholds, std::move(d));
        monitor->start();
        waitForScans();
        return *monitor;
    }

    // Until the scans begun have recorded their apps.
    void waitForScans() {
        EXPECT_TRUE(waitUntil([this] { return scansRunning == 0; })) << "a scan never returned";
    }

    ReminderScheduler::Dependencies schedulerDependencies() {
        ReminderScheduler::Dependencies d;
        d.now = clock.clock();
        d.frontmostApp = [this] { return front; };
        d.sinceLastKeyPress = [this] { return idle; };
        d.readsWindowServer = windowServer != nullptr;
        if (windowServer) {
            d.readWindowServer = [reader = windowServer] { return reader->read(); };
        }
        d.bootSessionID = [] { return std::optional<std::string>("boot-a"); };
        d.calendar = [] { return Calendar(QTimeZone::utc()); };
        d.runningMacOSVersion = [] { return std::optional<MacOSVersion>(); };
        d.systemName = [] { return QStringLiteral("Debian GNU/Linux"); };
        d.scheduling = tasks.scheduling();
        d.apps = RunningApps(tree.root(), desktop);
        return d;
    }

    // The scheduler with its callbacks played by the test, not started.
    ReminderScheduler& makeScheduler() {
        reminders = std::make_unique<ReminderScheduler>(*monitor, rules, defaults, schedulerDependencies());
        reminders->present = [this](const Reminder& reminder) {
            presented.push_back(reminder);
            if (showsAtOnce) {
                reminders->didShow(reminder);
            }
        };
        reminders->withdraw = [this] { ++withdrawn; };
        reminders->watchTonight = [this](const std::optional<Snooze>& snooze) { tonight.push_back(snooze); };
        reminders->onRestartChosen = [this](const std::optional<ReminderReason>& reason) {
            restartReasons.push_back(reason);
        };
        QObject::connect(reminders.get(), &ReminderScheduler::engineChanged, reminders.get(),
                         [this] { ++engineChanges; });
        return *reminders;
    }

    ReminderScheduler& startAll() {
        startMonitor();
        makeScheduler().start();
        return *reminders;
    }

    // A new reading a while later, and the scheduler's decision on it.
    void nextReading(double after = 60) {
        clock.advance(after);
        monitor->poll(QStringLiteral("test"));
        waitForScans();
        settle();
    }

    // Runs what the change observation queued.
    static void settle() {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
        }
    }

    // Critical pressure that has lasted long enough to remind.
    void criticalPressureHeld() {
        kernelReports(MemoryPressure::critical);
        nextReading(600);
    }

    void heavySwap() {
        machine.swap = SwapUsage{5'000'000'000, 8'000'000'000};
        nextReading();
    }

    const ReminderReason* decidedReason() const {
        return reminders->decision() ? reminders->decision()->reason() : nullptr;
    }

    std::vector<QString> reminderLines() const { return log.texts(QStringLiteral("tolvenmark.reminders"), QtInfoMsg); }

    const std::string sleepPath = ChildProcess::programPath("sleep");
    FakeProcTree tree;
    std::shared_ptr<DesktopEntryIndex> desktop =
        std::make_shared<DesktopEntryIndex>(tree.root(), std::vector<std::string>{"/usr/share"}, "");
    std::unique_ptr<ChildProcess> editor;
    std::unique_ptr<ChildProcess> notes;
    FrontmostAppWatcher frontmostWatcher{FrontmostAppWatcher::Sources{std::nullopt, RunningApps(), {}}};
    TempDir folder;
    UserDefaults defaults{folder.file(QStringLiteral("Defaults.json"))};
    ReminderRules rules;
    FakeScheduler tasks{clock};
    std::shared_ptr<HeldReader> windowServer; // none: no display-server reader
    std::optional<pid_t> front;
    double idle = std::numeric_limits<double>::infinity();
    std::unique_ptr<ReminderScheduler> reminders;

    bool showsAtOnce = true; // the surface may interrupt
    std::vector<Reminder> presented;
    int withdrawn = 0;
    std::vector<std::optional<Snooze>> tonight;
    std::vector<std::optional<ReminderReason>> restartReasons;
    int engineChanges = 0;
    QObject scanContext;
    int scansRunning = 0;
};

} // namespace tolvenmark::testing
