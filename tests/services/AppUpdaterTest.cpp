/*
 * Checks AppUpdater against a fake update engine. Harness gives the updater a FakeUpdateEngine but
 * keeps a raw pointer to it. Through that pointer each test reads what the updater pushed into the
 * engine, and drives the updater back through the delegate the engine was handed. The tests cover
 * mirroring and writing the automatic-check flag, the version a scheduled find leaves waiting in
 * the menu, the delegate's fixed answers and its logging, and the constructor that takes only
 * UserDefaults.
 */
#include "services/AppUpdater.h"

#include "fakes/FakeUpdateEngine.h"
#include "fakes/LogCapture.h"
#include "platform/defaults/UserDefaults.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tolvenmark {
namespace {

using testing::FakeUpdateEngine;
using testing::LogCapture;

// Log category under which the updater's messages are expected; LogCapture filters by it.
const QString category = QStringLiteral("tolvenmark.updates");

struct Harness {
    // Takes the raw pointer before ownership moves into the updater, so engine stays valid only as
    // long as updater holds the engine; flag is the engine's stored automatic-check setting.
    explicit Harness(bool flag = true) {
        auto made = std::make_unique<FakeUpdateEngine>(flag);
        engine = made.get();
        updater = std::make_unique<AppUpdater>(std::move(made));
    }
    FakeUpdateEngine* engine;
    std::unique_ptr<AppUpdater> updater;
};

// Construction only reads the flag and registers the updater as delegate: no start and no
// write-back, whichever way the flag is set.
TEST(AppUpdater, MirrorsTheEnginesStoredFlag) {
    Harness off(false);
    EXPECT_FALSE(off.updater->checksAutomatically());
    EXPECT_FALSE(off.engine->flag);
    EXPECT_EQ(off.engine->delegate, off.updater.get());
    EXPECT_EQ(off.engine->starts, 0);

    Harness on(true);
    EXPECT_TRUE(on.updater->checksAutomatically());
    EXPECT_EQ(on.engine->writes, 0);
}

// Setting false twice gives one engine write and one signal, so repeating the current value does
// nothing.
TEST(AppUpdater, ASwitchIsPushedToTheEngineOnce) {
    Harness h;
    QSignalSpy changes(h.updater.get(), &AppUpdater::checksAutomaticallyChanged);
    h.updater->setChecksAutomatically(false);
    h.updater->setChecksAutomatically(false);
    EXPECT_EQ(h.engine->writes, 1);
    EXPECT_FALSE(h.engine->flag);
    EXPECT_EQ(changes.count(), 1);
}

TEST(AppUpdater, AScheduledFindWaitsInTheMenuUntilAttendedTo) {
    Harness h;
    QSignalSpy changes(h.updater.get(), &AppUpdater::waitingVersionChanged);
    const LogCapture log;
    UpdateEngineDelegate& delegate = *h.engine->delegate;

    delegate.willShowUpdate({QStringLiteral("2.0"), false});
    EXPECT_EQ(h.updater->waitingVersion(), QStringLiteral("2.0"));
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(log.texts(category, QtInfoMsg), std::vector<QString>{QStringLiteral("Update 2.0 waits in the menu")});

    delegate.willShowUpdate({QStringLiteral("2.0"), false});
    EXPECT_EQ(changes.count(), 1);

    // A find whose second field is true leaves the waiting 2.0 in place and emits nothing.
    delegate.willShowUpdate({QStringLiteral("2.1"), true});
    EXPECT_EQ(h.updater->waitingVersion(), QStringLiteral("2.0"));
    EXPECT_EQ(changes.count(), 1);

    delegate.userAttendedToUpdate();
    EXPECT_EQ(h.updater->waitingVersion(), std::nullopt);
    EXPECT_EQ(changes.count(), 2);
    delegate.updateSessionEnds();
    EXPECT_EQ(changes.count(), 2);

    // A find followed by a session end emits once for the set and once for the clear, taking the
    // count from 2 to 4; the earlier session end with nothing waiting emitted nothing.
    delegate.willShowUpdate({QStringLiteral("2.0"), false});
    delegate.updateSessionEnds();
    EXPECT_EQ(h.updater->waitingVersion(), std::nullopt);
    EXPECT_EQ(changes.count(), 4);
}

// The delegate allows checks, wants scheduled reminders and does not let the framework show a
// scheduled update; a failure's reason is appended to a fixed prefix at critical level.
TEST(AppUpdater, AnswersTheEngineAndLogsAFailedCheck) {
    Harness h;
    UpdateEngineDelegate& delegate = *h.engine->delegate;
    EXPECT_TRUE(delegate.allowsUpdateCheck());
    EXPECT_TRUE(delegate.wantsScheduledReminders());
    EXPECT_FALSE(delegate.frameworkShowsScheduledUpdate());

    const LogCapture log;
    delegate.checkDidFail(QStringLiteral("No software updater is installed"));
    EXPECT_EQ(log.texts(category, QtCriticalMsg),
              std::vector<QString>{QStringLiteral("Update check failed: No software updater is installed")});
}

// Built from UserDefaults on a fresh file, the updater reports itself unavailable yet still reads
// true for automatic checks.
TEST(AppUpdater, WithThePackagesNoScheduleIsOffered) {
    const QTemporaryDir dir;
    UserDefaults defaults(dir.filePath(QStringLiteral("Defaults.json")));
    const AppUpdater updater(defaults);
    EXPECT_FALSE(updater.isAvailable());
    EXPECT_TRUE(updater.checksAutomatically());
}

} // namespace
} // namespace tolvenmark
