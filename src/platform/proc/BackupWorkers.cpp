#include "platform/proc/BackupWorkers.h"

#include "platform/desktop/DesktopEntryIndex.h"
#include "platform/proc/ProcListing.h"
#include "platform/proc/RunningApps.h"

#include <algorithm>

namespace tolvenmark {

namespace {

struct Tool {
    std::string_view command;
    // Subcommands that keep the tool running without backing anything up.
    std::array<std::string_view, 2> resident;
};

constexpr std::array<Tool, 7> tools{{
    {"restic", {"mount", "serve"}},
    {"borg", {"mount", {}}},
    {"duplicity", {}},
    {"rdiff-backup", {}},
    {"rsnapshot", {}},
    {"timeshift", {}},
    {"kopia", {"server", "mount"}},
}};

// Whether one of the arguments after the program is a resident subcommand. Its place cannot be told without
// knowing which options take a value ("restic --repo /backup mount /mnt"), and a backup of a folder named
// exactly "mount" or "server" is rare.
bool namesResidentJob(const Tool& tool, std::string_view arguments) {
    bool program = true;
    while (!arguments.empty()) {
        const auto end = arguments.find('\0');
        const auto argument = arguments.substr(0, end);
        arguments.remove_prefix(end == std::string_view::npos ? arguments.size() : end + 1);
        if (!program && !argument.empty() && std::ranges::find(tool.resident, argument) != tool.resident.end()) {
            return true;
        }
        program = false;
    }
    return false;
}

} // namespace

bool isBackupWorker(std::string_view command, std::string_view arguments) {
    const auto tool = std::ranges::find(tools, command, &Tool::command);
    if (tool == tools.end()) {
        return false;
    }
    return !namesResidentJob(*tool, arguments);
}

std::vector<BackupWorker> readBackupWorkers(const FileSystemRoot& root) {
    std::vector<BackupWorker> workers;
    const auto listing = ProcListing::read(root);
    if (!listing) {
        return workers;
    }
    const ProcDirectory& proc = listing->proc;
    ReadBuffer buffer(4096);
    for (const pid_t pid : listing->pids) {
        auto stat = proc.stat(pid, buffer);
        if (!stat || stat->isKernelThread() || std::ranges::find(tools, stat->comm, &Tool::command) == tools.end()) {
            continue;
        }
        const auto arguments = proc.read(pid, "cmdline", buffer);
        if (isBackupWorker(stat->comm, arguments ? *arguments : std::string_view())) {
            workers.push_back({pid, std::move(stat->comm)});
        }
    }
    return workers;
}

std::string backupName(const RunningApps& apps, const BackupWorker& worker) {
    const auto app = apps.app(worker.pid);
    if (app && app->app && app->app->name && !app->app->name->empty()) {
        return *app->app->name;
    }
    return worker.command;
}

std::optional<std::string> installedBackupAppName(const DesktopEntries& entries) {
    for (const auto id : backupAppIDs) {
        if (const auto* entry = entries.byID(id); entry && !entry->name.empty()) {
            return entry->name;
        }
    }
    return std::nullopt;
}

} // namespace tolvenmark
