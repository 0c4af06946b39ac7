#pragma once

#include "app/AppDelegate.h"
#include "fakes/FakeLoginItem.h"
#include "fakes/FakeStatusItem.h"
#include "fakes/FakeUpdateEngine.h"
#include "fakes/TempDir.h"
#include "fakes/WaitUntil.h"
#include "health/MonitorHarness.h"
#include "panel/PanelTesting.h"
#include "panel/kit/Announcer.h"
#include "platform/defaults/UserDefaults.h"
#include "records/RestartHistoryFile.h"
#include "support/AppFiles.h"
#include "support/JsonCodec.h"

#include <QColor>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QTimeZone>
#include <QtConcurrent/QtConcurrentRun>
#include <atomic>
#include <limits>
#include <memory>
#include <mutex>
#include <vector>

namespace tolvenmark::testing {

class RecordingAnnouncer : public Announcer {
public:
    void announce(const QString& text, AnnouncementPriority /*priority*/) override { texts.push_back(text); }
    std::vector<QString> texts;
};

// The whole application over the fake machine of the monitor tests: its clock and scheduling, no buses, no X
// display, a fake login item and update engine, restarts that go nowhere, and its settings and files in a
// temporary folder.
class AppTest : public MonitorTest {
protected:
    AppTest() { machine.bootTime = clock.now() - 86400; }
    ~AppTest() override { delegate.reset(); }

    Boot thisBoot() const { return Boot{"boot-b", machine.bootTime}; }

    AppPlatform platform() {
        AppPlatform p;
        p.now = clock.clock();
        p.scheduling = scheduler.scheduling();
        p.defaultsFile = defaultsFile();
        p.files = AppFiles(dataFolder());
        p.systemBus = bus ? *bus : QDBusConnection(QStringLiteral("tolvenmark-no-bus"));
        p.sessionBus = p.systemBus;
        p.x11Display = std::optional<std::string>();
        p.health = dependencies();
        // The application shares its own session events and app-in-front watcher.
        p.health.sessionEvents = nullptr;
        p.health.frontmost = nullptr;
        p.reminders.now = clock.clock();
        p.reminders.frontmostApp = [] { return std::optional<pid_t>(); };
        p.reminders.sinceLastKeyPress = [] { return std::numeric_limits<double>::infinity(); };
        p.reminders.readsWindowServer = false;
        p.reminders.bootSessionID = [] { return std::optional<std::string>("boot-b"); };
        p.reminders.calendar = [] { return Calendar(QTimeZone::utc()); };
        p.reminders.runningMacOSVersion = [] { return std::optional<MacOSVersion>(); };
        p.reminders.systemName = [] { return QStringLiteral("Debian GNU/Linux"); };
        p.reminders.scheduling = scheduler.scheduling();
        p.history.readFreeDisk = [] { return std::optional<std::int64_t>(100'000'000'000); };
        p.history.readDiskCapacity = [] { return std::optional<std::int64_t>(500'000'000'000); };
        p.history.scheduling = scheduler.scheduling();
        p.readBoot = [boot = thisBoot()] { return std::optional<Boot>(boot); };
        p.loginItem = loginItem.service();
        p.updateEngine = [](UserDefaults&) { return std::make_unique<FakeUpdateEngine>(true, false); };
        p.sendRestart = settledRestart([this](bool /*reopenWindows*/) {
            // What was on disk when the request went out.
            const std::lock_guard lock(sendMutex);
            historyAtSend = storedHistory();
            return sendStatus.load();
        });
        p.readRestartBlockers = [] { return RestartBlockers{}; };
        p.announcer = &announcer;
        p.pillCanShow = [this] { return pillCanShow; };
        p.frontmostAppWindows = [this] { return frontWindows; };
        p.notch.system = surfaceSystem();
        p.notch.screens = [this] { return screens; };
        p.menuBar.system = surfaceSystem();
        p.menuBar.makeStatusItem = [this] {
            auto item = std::make_unique<FakeStatusItem>();
            item->available = trayAvailable;
            item->place = QRect(700, 2, 22, 22); // in the top panel of the offscreen screen
            tray = item.get();
            return item;
        };
        p.menuBar.ink = [] { return QColor(Qt::black); };
        return p;
    }

    // What the surfaces do to the desktop: nothing is busy, the pointer is far away, time moves with the test.
    SurfaceSystem surfaceSystem() {
        SurfaceSystem s;
        s.busySignals = [] {
            BusySignals signals;
            signals.readers = BusySignals::Readers{[] { return std::vector<DisplayAssertion>{}; },
                                                   [] { return std::vector<std::int32_t>{}; }, [] { return false; },
                                                   [](std::int32_t) { return std::optional<OwningApp>(); }};
            return signals;
        };
        s.gateScheduling = scheduler.scheduling();
        s.now = [clock = clock] { return clock.now().seconds; };
        s.schedule = scheduler.scheduling().afterThroughSuspend;
        s.cursor = [] { return QPoint(-1000, -1000); };
        s.modifiers = [] { return Qt::KeyboardModifiers(); };
        s.popUpMenu = [](QMenu&, QPoint) {};
        s.openUrl = [](const QUrl&) { return true; };
        s.openSoftwareUpdate = [] { return true; };
        s.hasSoftwareUpdater = [] { return true; };
        s.readChecklist = [] { return QtFuture::makeReadyFuture(RestartChecklist{}); };
        s.environment = fixedEnvironment(clock, scheduler);
        return s;
    }

    AppDelegate& make() {
        delegate = std::make_unique<AppDelegate>(platform());
        return *delegate;
    }
    AppDelegate& launch() {
        make().applicationDidFinishLaunching();
        return *delegate;
    }

    QString defaultsFile() const { return dir.file(QStringLiteral("config/Defaults.json")); }
    QString dataFolder() const { return dir.file(QStringLiteral("data")); }
    QString historyFile() const { return dataFolder() + QStringLiteral("/Restart History.json"); }
    // The history file's bytes; none while it does not exist.
    std::optional<QByteArray> storedHistory() const {
        const QString name = QStringLiteral("data/Restart History.json");
        return dir.exists(name) ? std::optional(dir.read(name)) : std::nullopt;
    }
    void writeHistory(const RestartHistory& history) const {
        dir.write(QStringLiteral("data/Restart History.json"),
                  QByteArray::fromStdString(json::encodeText(encodeRestartHistory(history))));
    }
    // What the stored defaults say once the application's saves are done, read by a store of its own.
    UserDefaults storedDefaults() const {
        if (delegate) {
            EXPECT_TRUE(delegate->defaults().flush());
        }
        return UserDefaults(defaultsFile());
    }

    // Lets every queued main-thread task run.
    static void settle() {
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents();
        }
    }

    std::vector<QString> appLines() const { return log.lines(QStringLiteral("tolvenmark.app")); }
    long appLinesStartingWith(const QString& start) const { return log.count(QStringLiteral("tolvenmark.app"), start); }

    TempDir dir;
    FakeLoginItem loginItem;
    RecordingAnnouncer announcer;
    std::optional<QDBusConnection> bus;
    std::atomic<std::int32_t> sendStatus{0};
    std::mutex sendMutex;
    std::optional<QByteArray> historyAtSend;
    // The desktop: one 1280 × 800 screen with a 24-point panel at the top, X11 for the pill, a tray.
    std::vector<ScreenGeometry> screens{
        ScreenGeometry{QRectF(0, 0, 1280, 800), QRectF(0, 24, 1280, 776), std::nullopt, 1}};
    bool pillCanShow = true;
    bool trayAvailable = true;
    FakeStatusItem* tray = nullptr; // the menu bar's, once made
    std::vector<FrontWindow> frontWindows;
    std::unique_ptr<AppDelegate> delegate;
};

} // namespace tolvenmark::testing
