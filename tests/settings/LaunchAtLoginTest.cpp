/*
 * Checks LaunchAtLogin, which switches a login-item service on or off, reads the status back
 * afterwards, and emits statusChanged only when the read status or refusal differs from the one
 * held. Most tests drive a FakeLoginItem, whose counters record calls and whose fields script the
 * status before and after a change, the failure text and the refusal. Logging goes to the
 * "tolvenmark.launchatlogin" category: a critical line for a failed change and a status line after
 * each change. Two tests use the XDG autostart service on a temporary config directory to reach
 * real file-system failures.
 */
#include "settings/LaunchAtLogin.h"

#include "fakes/FakeLoginItem.h"
#include "fakes/LogCapture.h"
#include "fakes/TempDir.h"

#include <QFile>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace tolvenmark {
namespace {

using testing::FakeLoginItem;
using testing::LogCapture;
using testing::TempDir;

// The log category every LogCapture lookup below filters on.
const QString category = QStringLiteral("tolvenmark.launchatlogin");

// A successful register that leaves the item needing approval still reads as not enabled. Only the
// status changed, so one notice is emitted and one status line is logged.
TEST(LaunchAtLogin, RegisteringThatNeedsApprovalStaysOff) {
    FakeLoginItem fake;
    LaunchAtLogin login(fake.service());
    QSignalSpy changes(&login, &LaunchAtLogin::statusChanged);
    const LogCapture log;

    fake.statusAfterChange = LoginItemStatus::requiresApproval;
    login.setEnabled(true);
    EXPECT_EQ(fake.registers, 1);
    EXPECT_EQ(login.status(), LoginItemStatus::requiresApproval);
    EXPECT_FALSE(login.isEnabled());
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(log.lines(category), std::vector<QString>{QStringLiteral("Launch at login: requires approval")});
}

TEST(LaunchAtLogin, AFailedChangeIsLoggedAndTheStatusReadBack) {
    struct Row {
        const char* name;
        bool on;
        LoginItemStatus before;
        LoginItemStatus after;
        int changes;
        std::vector<QString> lines;
    };
    // A failed call does not stop the read-back. The first row reads the same status as before, so
    // no notice is sent. The second row reads enabled, so the reported status follows the service,
    // not the failed call.
    const Row rows[] = {
        {"off when not registered",
         false,
         LoginItemStatus::notRegistered,
         LoginItemStatus::notRegistered,
         0,
         {QStringLiteral("Couldn't turn launch at login off: denied"),
          QStringLiteral("Launch at login: not registered")}},
        {"on, and the item appeared anyway",
         true,
         LoginItemStatus::notRegistered,
         LoginItemStatus::enabled,
         1,
         {QStringLiteral("Couldn't turn launch at login on: denied"), QStringLiteral("Launch at login: enabled")}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FakeLoginItem fake;
        fake.status = row.before;
        fake.statusAfterChange = row.after;
        fake.failure = QStringLiteral("denied");
        LaunchAtLogin login(fake.service());
        QSignalSpy changes(&login, &LaunchAtLogin::statusChanged);
        const LogCapture log;

        login.setEnabled(row.on);
        EXPECT_EQ(fake.registers, row.on ? 1 : 0);
        EXPECT_EQ(fake.unregisters, row.on ? 0 : 1);
        EXPECT_EQ(login.status(), row.after);
        EXPECT_EQ(changes.count(), row.changes);
        EXPECT_EQ(log.lines(category), row.lines);
        // Exactly one critical line per failed change. The status line is logged at another level.
        EXPECT_EQ(log.texts(category, QtCriticalMsg).size(), 1u);
    }
}

// refresh re-reads the service and notifies only when the status moved: the first refresh finds
// enabled again and stays silent.
TEST(LaunchAtLogin, RefreshNotifiesOnlyAChange) {
    FakeLoginItem fake;
    fake.status = LoginItemStatus::enabled;
    LaunchAtLogin login(fake.service());
    EXPECT_TRUE(login.isEnabled());
    QSignalSpy changes(&login, &LaunchAtLogin::statusChanged);

    login.refresh();
    EXPECT_EQ(changes.count(), 0);
    fake.status = LoginItemStatus::requiresApproval;
    login.refresh();
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(login.statusDescription(), QStringLiteral("requires approval"));

    // openLoginItems is passed straight through to the service, which counts the call.
    login.openLoginItems();
    EXPECT_EQ(fake.opens, 1);
}

TEST(LaunchAtLogin, DescribesEveryStatusForTheLog) {
    EXPECT_EQ(LaunchAtLogin::description(LoginItemStatus::notRegistered), QStringLiteral("not registered"));
    EXPECT_EQ(LaunchAtLogin::description(LoginItemStatus::enabled), QStringLiteral("enabled"));
    EXPECT_EQ(LaunchAtLogin::description(LoginItemStatus::notFound), QStringLiteral("not found"));

    FakeLoginItem fake;
    // 7 is not a named status. isEnabled is still false, and the description falls back to
    // "unknown" with the raw number.
    fake.status = static_cast<LoginItemStatus>(7);
    const LaunchAtLogin login(fake.service());
    EXPECT_FALSE(login.isEnabled());
    EXPECT_EQ(login.statusDescription(), QStringLiteral("unknown (7)"));
}

// With the real XDG service: an autostart "folder" that is a file cannot take our entry.
TEST(LaunchAtLogin, AnAutostartFolderThatIsAFileFailsAndReadsAsNotRegistered) {
    const TempDir dir;
    // A plain file stands where the autostart directory should be, so writing the entry inside it
    // must fail.
    dir.write(QStringLiteral("config/autostart"), "not a folder");
    const QString executable = QCoreApplication::applicationFilePath();
    LaunchAtLogin login(LaunchAtLogin::Service::xdgAutostart(XdgAutostart(
        "org.tolvenmark.Tolvenmark", "Tolvenmark", "", {dir.file(QStringLiteral("config")).toStdString(), {}},
        [executable] { return executable.toStdString(); })));
    // No entry exists yet, so the initial read is notRegistered.
    ASSERT_EQ(login.status(), LoginItemStatus::notRegistered);
    QSignalSpy changes(&login, &LaunchAtLogin::statusChanged);
    const LogCapture log;

    login.setEnabled(true);
    const auto errors = log.texts(category, QtCriticalMsg);
    ASSERT_EQ(errors.size(), 1u);
    // Only the prefix is compared. The text inside the parentheses comes from the failed write and
    // is not fixed here.
    EXPECT_TRUE(errors.front().startsWith(QStringLiteral("Couldn't turn launch at login on: writeFailed(")))
        << qPrintable(errors.front());
    // The status line is still logged at info level after a failure.
    EXPECT_EQ(log.texts(category, QtInfoMsg), std::vector<QString>{QStringLiteral("Launch at login: not registered")});
    EXPECT_EQ(login.status(), LoginItemStatus::notRegistered);
    // The status read back is unchanged, so no notice is sent.
    EXPECT_EQ(changes.count(), 0);
}

// With the real XDG service: a copy in a folder whose path holds "%" says why it cannot open at login, and
// switching on fails and stays off.
TEST(LaunchAtLogin, ACopyThatNoEntryCanStartSaysWhy) {
    const TempDir dir;
    // The executable sits in a folder named with "%". It is given owner-execute permission, so the
    // "%" in its path is the only thing wrong with it.
    const QString executable = dir.write(QStringLiteral("build 100%/tolvenmark"), "#!/bin/sh\n");
    QFile::setPermissions(executable, QFile::permissions(executable) | QFile::ExeOwner);
    LaunchAtLogin login(LaunchAtLogin::Service::xdgAutostart(XdgAutostart(
        "org.tolvenmark.Tolvenmark", "Tolvenmark", "", {dir.file(QStringLiteral("config")).toStdString(), {}},
        [executable] { return executable.toStdString(); })));
    // The refusal is available right after construction, before any attempt to switch on.
    ASSERT_TRUE(login.refusal().has_value());
    EXPECT_EQ(*login.refusal(),
              QStringLiteral("The desktop can’t start a program whose path holds “%”: move Tolvenmark "
                             "to another folder to open it at login."));
    const LogCapture log;
    login.setEnabled(true);
    EXPECT_EQ(log.texts(category, QtCriticalMsg),
              std::vector<QString>{
                  QStringLiteral("Couldn't turn launch at login on: executableNotLaunchable(%1)").arg(executable)});
    EXPECT_EQ(login.status(), LoginItemStatus::notRegistered);
    // Switching on failed before any desktop entry was written.
    EXPECT_FALSE(dir.exists(QStringLiteral("config/autostart/org.tolvenmark.Tolvenmark.desktop")));
}

// The refusal is part of the state read by refresh. A new refusal alone sends one notice, and a
// second refresh that reads the same refusal sends none.
TEST(LaunchAtLogin, ARefusalIsReadWithTheStatus) {
    FakeLoginItem fake;
    LaunchAtLogin login(fake.service());
    EXPECT_FALSE(login.refusal());
    QSignalSpy changes(&login, &LaunchAtLogin::statusChanged);

    fake.refusal = QStringLiteral("moved");
    login.refresh();
    EXPECT_EQ(login.refusal(), QStringLiteral("moved"));
    EXPECT_EQ(changes.count(), 1);
    login.refresh();
    EXPECT_EQ(changes.count(), 1);
}

} // namespace
} // namespace tolvenmark
