/*
 * Checks how running backup tools are found in a fake /proc tree. readBackupWorkers lists the
 * processes whose command names a backup tool that is doing work. isBackupWorker decides this from
 * the command and its NUL-separated arguments. backupName names a worker after the app whose unit
 * holds it, and installedBackupAppName picks an installed backup app from the desktop entries.
 */
#include "platform/proc/BackupWorkers.h"

#include "fakes/FakeProcTree.h"
#include "fakes/SampleDesktop.h"
#include "platform/desktop/DesktopEntryIndex.h"
#include "platform/proc/RunningApps.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <ostream>

namespace tolvenmark {

// Lets gmock print a worker as {pid, command} when ElementsAre fails.
void PrintTo(const BackupWorker& worker, std::ostream* out) {
    *out << "{" << worker.pid << ", " << worker.command << "}";
}

namespace {

using ::testing::ElementsAre;
using testing::FakeProcTree;

std::shared_ptr<DesktopEntryIndex> desktopOf(const FakeProcTree& tree) {
    // Indexes desktop entries under /usr/share inside the fake root.
    return std::make_shared<DesktopEntryIndex>(tree.root(), std::vector<std::string>{"/usr/share"}, "");
}

TEST(BackupWorkers, FindsBackupToolsAtWorkOfAnyUser) {
    FakeProcTree tree;
    // The expected list keeps borg create, restic backup, duplicity and timeshift. It drops kopia
    // server, restic mount, deja-dup-monito, borgmatic and rsync. The duplicity row has uid 0, so
    // workers are found whatever user owns them.
    tree.add({{.pid = 300, .comm = "borg"},
              {.pid = 310, .comm = "kopia"},
              {.pid = 320, .comm = "restic"},
              {.pid = 330, .comm = "restic"},
              {.pid = 340, .comm = "deja-dup-monito"},
              {.pid = 350, .comm = "duplicity", .uid = 0},
              {.pid = 360, .comm = "timeshift"},
              {.pid = 370, .comm = "borgmatic"},
              {.pid = 380, .comm = "rsync"}});
    // borg runs through python3 here, so the interpreter comes first in the arguments, yet the
    // process still counts by its command borg.
    tree.setCmdline(300, {"/usr/bin/python3", "/usr/bin/borg", "create", "::home", "/home"});
    tree.setCmdline(310, {"kopia", "server", "start", "--ui"});
    tree.setCmdline(320, {"restic", "--repo", "/backup", "mount", "/mnt"});
    tree.setCmdline(330, {"restic", "-r", "/backup", "backup", "/home"});
    // 350 and 360 have no readable arguments: a worker all the same.

    EXPECT_THAT(readBackupWorkers(tree.root()),
                ElementsAre(BackupWorker{300, "borg"}, BackupWorker{330, "restic"}, BackupWorker{350, "duplicity"},
                            BackupWorker{360, "timeshift"}));
}

TEST(BackupWorkers, TellsResidentToolsFromWorkers) {
    using namespace std::string_view_literals;
    const struct {
        const char* command;
        std::string_view arguments;
        bool worker;
    } cases[] = {
        {"borg", "borg\0create\0::x\0"sv, true},
        {"borg", "borg\0mount\0::\0/mnt\0"sv, false},
        {"borg", "borg\0serve\0"sv, true},
        {"restic", "restic\0--json\0serve\0"sv, false},
        {"kopia", "kopia\0snapshot\0create\0"sv, true},
        {"kopia", "kopia\0mount\0all\0"sv, false},
        {"rsnapshot", "rsnapshot\0daily\0"sv, true},
        {"rdiff-backup", ""sv, true},
        {"deja-dup", "deja-dup\0--backup\0"sv, false},
        {"rsync", "rsync\0-a\0"sv, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isBackupWorker(c.command, c.arguments), c.worker) << c.command;
    }
}

TEST(BackupWorkers, NamesTheBackupAfterTheAppItRunsForElseItsCommand) {
    FakeProcTree tree;
    addSampleDesktop(tree);
    tree.addApp("org.gnome.DejaDup", "Backups", "deja-dup --backup");
    // deja-dup and its child duplicity share the DejaDup scope, so the duplicity worker takes the
    // app name "Backups".
    const std::string dejaDupScope = testing::sample::userUnits + "/app.slice/app-gnome-org.gnome.DejaDup-77.scope";
    tree.add({{.pid = 5000,
               .ppid = 900,
               .comm = "deja-dup",
               .startTime = 2000,
               .exe = "/usr/bin/deja-dup",
               .cgroup = dejaDupScope},
              {.pid = 5001,
               .ppid = 5000,
               .comm = "duplicity",
               .startTime = 2001,
               .exe = "/usr/bin/python3.11",
               .cgroup = dejaDupScope},
              {.pid = 5002,
               .ppid = testing::sample::tabShell,
               .comm = "borg",
               .startTime = 2002,
               .exe = "/usr/bin/python3.11",
               .cgroup = testing::sample::tabScope}});
    const RunningApps apps(tree.root(), desktopOf(tree));

    EXPECT_EQ(backupName(apps, BackupWorker{5001, "duplicity"}), "Backups");
    // borg in a terminal tab and a pid missing from the tree both keep their own command as their
    // name.
    EXPECT_EQ(backupName(apps, BackupWorker{5002, "borg"}), "borg");
    EXPECT_EQ(backupName(apps, BackupWorker{5999, "restic"}), "restic");
}

TEST(BackupWorkers, NamesTheFirstInstalledBackupApp) {
    FakeProcTree tree;
    // With no entries there is no backup app. Vorta is added before Timeshift, yet Timeshift is
    // named, so the choice does not follow the order the entries were added.
    EXPECT_EQ(installedBackupAppName(*desktopOf(tree)->entries()), std::nullopt);
    tree.addApp("vorta", "Vorta", "vorta");
    tree.addApp("timeshift-gtk", "Timeshift", "timeshift-launcher");
    EXPECT_EQ(installedBackupAppName(*desktopOf(tree)->entries()), "Timeshift");
}

} // namespace
} // namespace tolvenmark
