#pragma once

#include "platform/FileSystemRoot.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace tolvenmark {

class DesktopEntries;
class RunningApps;

// A backup tool at work: restic, borg, duplicity, rdiff-backup, rsnapshot, timeshift or kopia, of any user
// (a system timer's backup counts as much as the user's own). The same tools resident for another job
// (a repository mounted or served, kopia's server under its desktop app) are not at work.
struct BackupWorker {
    pid_t pid = 0;
    std::string command;

    bool operator==(const BackupWorker&) const = default;
};

// Whether a process with this command name and these arguments (argv, NUL-separated as in
// /proc/<pid>/cmdline) is backing up.
bool isBackupWorker(std::string_view command, std::string_view arguments);

// The workers running now, ascending by pid.
std::vector<BackupWorker> readBackupWorkers(const FileSystemRoot& root = {});

// Desktop IDs of backup apps, most widely used first, for naming the backup when none is running.
inline constexpr std::array<std::string_view, 8> backupAppIDs{
    "org.gnome.DejaDup", "deja-dup", "timeshift-gtk",    "com.borgbase.Vorta", "vorta",
    "backintime-qt",     "kopia-ui", "io.kopia.KopiaUI",
};

// What to call the backup a worker makes: the app it runs for (Déjà Dup running duplicity in its own
// unit), else its command name. A tool started from a terminal is not the terminal's backup.
std::string backupName(const RunningApps& apps, const BackupWorker& worker);

// The name of the first of backupAppIDs that is installed.
std::optional<std::string> installedBackupAppName(const DesktopEntries& entries);

} // namespace tolvenmark
