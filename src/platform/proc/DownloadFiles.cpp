#include "platform/proc/DownloadFiles.h"

#include "platform/proc/ProcListing.h"

namespace tolvenmark {

bool isDownloadFile(std::string_view path) {
    // Only files: sockets, pipes and the like read "socket:[123]". A file removed meanwhile ends in
    // " (deleted)" and is a download no more.
    return path.starts_with('/') && (path.ends_with(".part") || path.ends_with(".crdownload"));
}

std::vector<DownloadingProcess> readDownloadingProcesses(const FileSystemRoot& root) {
    std::vector<DownloadingProcess> found;
    const auto listing = ProcListing::read(root);
    if (!listing) {
        return found;
    }
    const ProcDirectory& proc = listing->proc;
    ReadBuffer buffer(4096);
    for (const pid_t pid : listing->pids) {
        if (!proc.anyOpenFile(pid, isDownloadFile)) {
            continue;
        }
        auto stat = proc.stat(pid, buffer);
        found.push_back({pid, stat ? std::move(stat->comm) : std::string()});
    }
    return found;
}

} // namespace tolvenmark
