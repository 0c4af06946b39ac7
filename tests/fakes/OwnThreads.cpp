/*
 * Counts the threads of this process, other than the main one, that still carry the process's own
 * name, by reading each task's comm under /proc/self/task. Among those it counts the ones whose
 * current system call is openat.
 */
#include "fakes/OwnThreads.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>

namespace tolvenmark::testing {

OwnThreads ownThreads() {
    const auto nameOf = [](const std::filesystem::path& task) {
        std::ifstream comm(task / "comm");
        std::string name;
        std::getline(comm, name);
        return name;
    };
    const std::string processName = nameOf("/proc/self");
    const std::string main = std::to_string(::getpid());
    OwnThreads threads;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        // The main thread's task id equals the pid, and a thread that renamed itself is skipped.
        if (task.path().filename() == main || nameOf(task.path()) != processName) {
            continue;
        }
        ++threads.all;
        std::ifstream syscall(task.path() / "syscall");
        long number = -1;
        // Only a number equal to SYS_openat counts; when no number can be read, the thread is not
        // counted.
        if (syscall >> number && number == SYS_openat) {
            ++threads.inOpen;
        }
    }
    return threads;
}

} // namespace tolvenmark::testing
