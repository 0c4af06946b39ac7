/*
 * Tells whether a process holds a descriptor whose link target the predicate accepts, reading
 * /proc/<pid>/fd under the root and stopping at the first match.
 */
#include "platform/proc/OpenFiles.h"

#include <array>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <string>
#include <unistd.h>

namespace tolvenmark {

bool holdsOpenFile(const FileSystemRoot& root, pid_t pid, const std::function<bool(std::string_view)>& matches) {
    const std::string folder = root.path("/proc/" + std::to_string(pid) + "/fd");
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    // Once fdopendir succeeds, closedir closes fd; on failure fd is closed by hand.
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
        // A link that fills the whole buffer may be cut off, so it is skipped rather than matched.
        if (length > 0 && static_cast<std::size_t>(length) < target.size() &&
            matches(std::string_view(target.data(), static_cast<std::size_t>(length)))) {
            return true;
        }
    }
    return false;
}

} // namespace tolvenmark
