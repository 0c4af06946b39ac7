#pragma once

#include "platform/FileSystemRoot.h"

#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace tolvenmark {

// A process that writes a browser download: it holds a file open whose name ends in ".part" (Firefox and
// others) or ".crdownload" (Chromium-based browsers).
struct DownloadingProcess {
    pid_t pid = 0;
    std::string command; // its command name

    bool operator==(const DownloadingProcess&) const = default;
};

bool isDownloadFile(std::string_view path);

// The processes with a download file open, ascending by pid, read from /proc/<pid>/fd below `root`. Only
// this user's processes can be looked into; the others are skipped.
std::vector<DownloadingProcess> readDownloadingProcesses(const FileSystemRoot& root = {});

} // namespace tolvenmark
