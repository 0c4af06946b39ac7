#pragma once

#include "fakes/TempDir.h"
#include "platform/FileSystemRoot.h"

#include <cstdint>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace tolvenmark::testing {

// One process of a fake /proc.
struct FakeProcess {
    pid_t pid = 0;
    pid_t ppid = 1;
    std::string comm{};
    std::uint64_t startTime = 100;    // clock ticks after boot
    std::optional<std::string> exe{}; // the exe link's target; none: no link
    std::string cgroup = "/";         // the unified hierarchy's path
    std::optional<std::uint64_t> rssAnonKB = 1024;
    std::uint64_t swapKB = 0;
    pid_t session = 0; // 0: its own pid
    bool kernelThread = false;
    bool exeUnreadable = false; // the exe link is a folder, so readlink fails
    uid_t uid = 1000;
    std::optional<pid_t> innerPid{}; // its pid inside a sandbox's pid namespace (NSpid)
};

// A fake root with /proc/<pid>/{stat,status,cgroup,exe}, desktop entries under /usr/share/applications and
// cgroup folders under /sys/fs/cgroup, written into a temporary folder.
class FakeProcTree {
public:
    FakeProcTree();

    FileSystemRoot root() const;
    std::string rootPath() const;

    void add(const FakeProcess& process) const;
    void add(const std::vector<FakeProcess>& processes) const;
    void remove(pid_t pid) const;
    // A process that ends between the listing and the read of one of its files.
    void removeFile(pid_t pid, const std::string& file) const;
    // /proc/<pid>/<file> as a FIFO nobody writes: a read of it stalls, as one of /proc may under memory pressure,
    // until `release` lets it end: the stalled reads and every later one find it empty.
    void stall(pid_t pid, const std::string& file) const;
    void release(pid_t pid, const std::string& file) const;
    void setExe(pid_t pid, const std::string& target) const;
    // /proc/<pid>/cmdline: the arguments, each ended by a NUL.
    void setCmdline(pid_t pid, const std::vector<std::string>& arguments) const;
    // /proc/<pid>/fd/<fd>, a link to what the process holds open ("/home/u/a.iso.part", "socket:[12]").
    void addOpenFile(pid_t pid, int fd, const std::string& target) const;

    // `contents` of /usr/share/applications/<id>.desktop (or another data folder).
    void addDesktopEntry(const std::string& id, const std::string& contents,
                         const std::string& dataDir = "/usr/share") const;
    // A minimal application entry.
    void addApp(const std::string& id, const std::string& name, const std::string& exec,
                const std::string& extraLines = {}) const;

    // /sys/fs/cgroup<path>/cgroup.procs.
    void writeCgroupProcs(const std::string& path, const std::vector<pid_t>& pids) const;
    // Any file, by its path on a real system ("/proc/net/unix").
    void writeFile(const std::string& path, const std::string& contents) const;

    static std::string statLine(const FakeProcess& process);
    static std::string statusText(const FakeProcess& process);

private:
    TempDir m_dir;
};

} // namespace tolvenmark::testing
