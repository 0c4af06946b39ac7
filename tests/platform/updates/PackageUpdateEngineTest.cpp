/*
 * Tests PackageUpdateEngine with a delegate that records failures and can refuse checks, and with
 * an UpdaterLauncher whose program lookup and process start are lambdas over the fixture's
 * installed and started lists. It covers the automatic-check flag persisted in UserDefaults, that
 * start() launches nothing, and that a check launches the desktop's updater only when the delegate
 * allows. With no updater installed, the check reports a failure instead.
 */
#include "platform/updates/PackageUpdateEngine.h"

#include "fakes/TempDir.h"
#include "platform/defaults/UserDefaults.h"

#include <gtest/gtest.h>

namespace tolvenmark {
namespace {

using testing::TempDir;

// allows is what allowsUpdateCheck answers; failures keeps every description passed to
// checkDidFail, in order.
class RecordingDelegate : public UpdateEngineDelegate {
public:
    bool allowsUpdateCheck() override { return allows; }
    void checkDidFail(const QString& description) override { failures.push_back(description); }
    bool wantsScheduledReminders() override { return true; }
    bool frameworkShowsScheduledUpdate() override { return false; }
    void willShowUpdate(const UpdateAnnouncement&) override {}
    void userAttendedToUpdate() override {}
    void updateSessionEnds() override {}

    bool allows = true;
    std::vector<QString> failures;
};

class PackageUpdates : public ::testing::Test {
protected:
    // Each call builds a fresh engine on the given defaults, so state seen across calls must live
    // in UserDefaults. Lookup returns /usr/bin/<name> only for names in installed, else an empty
    // string; starting always succeeds and records the program.
    PackageUpdateEngine engine(UserDefaults& defaults) {
        PackageUpdateEngine made(defaults, UpdaterLauncher(
                                               [this](const QString& name) {
                                                   return installed.contains(name) ? QStringLiteral("/usr/bin/") + name
                                                                                   : QString();
                                               },
                                               [this](const QString& program, const QStringList&) {
                                                   started.push_back(program);
                                                   return true;
                                               }));
        made.setDelegate(&delegate);
        return made;
    }

    TempDir dir;
    // Members initialise in declaration order, so dir must stay declared before path, which is
    // built from it.
    QString path = dir.file(QStringLiteral("Defaults.json"));
    QStringList installed;
    std::vector<QString> started;
    RecordingDelegate delegate;
};

TEST_F(PackageUpdates, TheFlagRoundTripsUnderItsOwnKey) {
    UserDefaults defaults(path);
    EXPECT_TRUE(engine(defaults).automaticallyChecks());
    // Reading the default true writes nothing under the key.
    EXPECT_FALSE(defaults.contains(PackageUpdateEngine::flagKey));

    engine(defaults).setAutomaticallyChecks(false);
    ASSERT_TRUE(defaults.flush());
    UserDefaults reread(path);
    // After a flush, a second UserDefaults on the same file reads false under the flag's stored
    // name.
    EXPECT_EQ(reread.boolValue("AutomaticUpdateChecks"), false);
    EXPECT_FALSE(engine(reread).automaticallyChecks());
    EXPECT_FALSE(engine(reread).hasFeed());
}

TEST_F(PackageUpdates, CheckingOpensTheDesktopsUpdaterAndStartingSchedulesNothing) {
    UserDefaults defaults(path);
    installed = {QStringLiteral("plasma-discover")};
    PackageUpdateEngine updates = engine(defaults);
    updates.start();
    EXPECT_TRUE(started.empty());
    EXPECT_TRUE(updates.canCheckNow());

    updates.checkForUpdates();
    EXPECT_EQ(started, std::vector<QString>{QStringLiteral("/usr/bin/plasma-discover")});
    EXPECT_TRUE(delegate.failures.empty());

    // Once the delegate refuses, a check starts nothing more, so the count stays at the first
    // launch.
    delegate.allows = false;
    updates.checkForUpdates();
    EXPECT_EQ(started.size(), 1u);
}

TEST_F(PackageUpdates, WithoutAnUpdaterTheCheckFails) {
    UserDefaults defaults(path);
    // With nothing in installed, no updater is found, so the engine cannot check and a check
    // reports one failure.
    EXPECT_FALSE(engine(defaults).canCheckNow());
    engine(defaults).checkForUpdates();
    EXPECT_TRUE(started.empty());
    ASSERT_EQ(delegate.failures.size(), 1u);
    EXPECT_TRUE(delegate.failures.front().startsWith(QStringLiteral("No software updater is installed")));
}

} // namespace
} // namespace tolvenmark
