#include "platform/proc/DownloadFiles.h"

#include "platform/proc/ProcListing.h"

#include <array>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace tolvenmark {

namespace {

// Whether any of the open files in /proc/<pid>/fd is a download.
bool holdsDownload(const FileSystemRoot& root, pid_t pid) {
    const std::string folder = root.path("/proc/" + std::to_string(pid) + "/fd");
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::fdopendir(fd), ::closedir);
    if (!dir) {
        ::close(fd);
        return false;
    }
    std::array<char, 4096> target{};
    while (const dirent* entry = ::readdir(dir.get())) {
        if (entry->d_name[0] == '.') {
            continue;
        }
        const ssize_t length = ::readlinkat(::dirfd(dir.get()), entry->d_name, target.data(), target.size());
        if (length > 0 && static_cast<std::size_t>(length) < target.size() &&
            isDownloadFile(std::string_view(target.data(), static_cast<std::size_t>(length)))) {
            return true;
        }
    }
    return false;
}

} // namespace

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
        if (!holdsDownload(root, pid)) {
            continue;
        }
        auto stat = proc.stat(pid, buffer);
        found.push_back({pid, stat ? std::move(stat->comm) : std::string()});
    }
    return found;
}

} // namespace tolvenmark
