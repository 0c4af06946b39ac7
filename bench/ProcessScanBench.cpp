// One full scan of every process: this machine's /proc, and generated trees of up to 5,000 processes.
// "per_process" is the wall time of one scan divided by its processes (target: about 20 us warm).

#include "health/AppMemory.h"
#include "health/ProcessMemoryReader.h"
#include "platform/desktop/DesktopEntryIndex.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace {

using namespace tolvenmark;
namespace fs = std::filesystem;

// Creates any missing parent folders, then writes the text in one call; throws std::runtime_error
// naming the path when the file cannot be opened, is written short, or fails to close.
void writeFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    FILE* file = std::fopen(path.c_str(), "w");
    if (!file || std::fwrite(text.data(), 1, text.size(), file) != text.size() || std::fclose(file) != 0) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

// A desktop of `count` processes: apps of 50 processes each (a main process and its helpers in the app's
// scope), every fifth of them a terminal whose tabs run shells and their children.
class GeneratedTree {
public:
    // Builds the fake root in a fresh mkdtemp folder: pids 1, 900 and 901 are fixed, and apps take
    // pids from 1000 on. Both loops stop at pid 1000 + count - 3, so the tree holds exactly
    // `count` processes. For count 1000, pids 1000 to 1996 make 997 processes, plus the 3 fixed
    // ones.
    explicit GeneratedTree(int count) {
        std::string pattern = (fs::temp_directory_path() / "tolvenmark-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            // mkdtemp fills the XXXXXX in `pattern` in place, which is why `pattern` itself
            // becomes the root below.
            throw std::runtime_error("no temporary folder");
        }
        m_root = pattern;
        const std::string user = "/user.slice/user-1000.slice/user@1000.service";
        add(1, 0, "systemd", "/usr/lib/systemd/systemd", "/init.scope");
        add(900, 1, "systemd", "/usr/lib/systemd/systemd", user + "/init.scope");
        add(901, 900, "gnome-shell", "/usr/bin/gnome-shell", user + "/session.slice/org.gnome.Shell@x11.service");
        int pid = 1000;
        // Each pass is one app of up to 50 processes. Apps 4, 9, 14 and so on are terminals. The
        // last app is cut short when the pid bound is reached.
        for (int app = 0; pid < 1000 + count - 3; ++app) {
            const std::string name = "app" + std::to_string(app);
            const bool terminal = app % 5 == 4;
            // Each app's desktop entry has an Exec path equal to the exe link of all its own
            // processes.
            writeFile(m_root / "usr/share/applications" / (name + ".desktop"),
                      "[Desktop Entry]\nType=Application\nName=App " + std::to_string(app) + "\nExec=/opt/" + name +
                          "/" + name + " %U\n");
            const int main = pid++;
            // The scope name carries the main pid, so no two apps share a scope.
            const std::string scope = user + "/app.slice/app-gnome-" + name + "-" + std::to_string(main) + ".scope";
            add(main, 901, name, "/opt/" + name + "/" + name, scope);
            // In a terminal, odd helpers are bash shells under the main process, each in its own
            // vte-spawn scope. Each even helper is a python3 child of the bash just before it, in
            // that bash's scope. A full terminal is 1 main process, 25 shells and 24 children.
            for (int helper = 1; helper < 50 && pid < 1000 + count - 3; ++helper) {
                const int current = pid++;
                if (!terminal) {
                    add(current, main, name + "-helper", "/opt/" + name + "/" + name, scope);
                } else if (helper % 2 == 1) {
                    add(current, main, "bash", "/usr/bin/bash",
                        user + "/app.slice/vte-spawn-" + std::to_string(current) + ".scope");
                } else {
                    add(current, current - 1, "python3", "/usr/bin/python3",
                        user + "/app.slice/vte-spawn-" + std::to_string(current - 1) + ".scope");
                }
            }
        }
        // Installed long before the scans: the index need not look at freshly changed folders again.
        for (const auto& entry : fs::recursive_directory_iterator(m_root / "usr")) {
            if (entry.is_directory()) {
                // Only the directories are dated an hour back; the files keep their write times.
                fs::last_write_time(entry.path(), fs::file_time_type::clock::now() - std::chrono::hours(1));
            }
        }
    }
    // Removes the whole tree. The error code is swallowed, so the destructor cannot throw.
    ~GeneratedTree() {
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }
    // Copying is deleted because each copy's destructor would remove the same folder.
    GeneratedTree(const GeneratedTree&) = delete;
    GeneratedTree& operator=(const GeneratedTree&) = delete;

    // Every call builds a new DesktopEntryIndex over the tree's /usr/share. A reader taken per
    // iteration therefore starts with nothing indexed.
    ProcessMemoryReader reader() const {
        ProcessMemoryReader::Sources sources;
        sources.root = FileSystemRoot(m_root.string());
        sources.desktop = std::make_shared<DesktopEntryIndex>(sources.root, std::vector<std::string>{"/usr/share"}, "");
        return ProcessMemoryReader(sources);
    }

private:
    // Writes one process's stat, status and cgroup files and its exe link under proc/<pid>. Only
    // the names, pids and cgroups vary; every process reports the same memory figures.
    // create_symlink throws if the pid was already added.
    void add(int pid, int ppid, const std::string& comm, const std::string& exe, const std::string& cgroup) {
        const fs::path folder = m_root / "proc" / std::to_string(pid);
        const std::string id = std::to_string(pid);
        // In stat, field 22 (the start time) is set to the pid, so start times differ and rise
        // with the pid.
        writeFile(folder / "stat", id + " (" + comm + ") S " + std::to_string(ppid) + " " + id + " " + id +
                                       " 0 -1 4194560 120 0 0 0 3 1 0 0 20 0 1 0 " + std::to_string(pid) +
                                       " 9000000 300 18446744073709551615 1 1 0 0 0 0 0 4096 0 0 0 17 2 0 0 0 0 0\n");
        writeFile(
            folder / "status",
            "Name:\t" + comm + "\nUmask:\t0022\nState:\tS (sleeping)\nTgid:\t" + id + "\nNgid:\t0\nPid:\t" + id +
                "\nPPid:\t" + std::to_string(ppid) +
                "\nTracerPid:\t0\nUid:\t1000\t1000\t1000\t1000\nGid:\t1000\t1000\t1000\t1000\nFDSize:\t64\n"
                "Groups:\t4 24 27 30 46 100 1000\nVmPeak:\t  300000 kB\nVmSize:\t  290000 kB\nVmLck:\t       0 kB\n"
                "VmPin:\t       0 kB\nVmHWM:\t   90000 kB\nVmRSS:\t   80000 kB\nRssAnon:\t   60000 kB\n"
                "RssFile:\t   20000 kB\nRssShmem:\t       0 kB\nVmData:\t  100000 kB\nVmStk:\t     132 kB\n"
                "VmExe:\t    1000 kB\nVmLib:\t   30000 kB\nVmPTE:\t     400 kB\nVmSwap:\t    1000 kB\n"
                "HugetlbPages:\t       0 kB\nCoreDumping:\t0\nTHP_enabled:\t1\nThreads:\t12\n"
                "SigQ:\t0/63000\nSigPnd:\t0000000000000000\nShdPnd:\t0000000000000000\n"
                "SigBlk:\t0000000000000000\nSigIgn:\t0000000000001000\nSigCgt:\t0000000188004a02\n"
                "CapInh:\t0000000000000000\nCapPrm:\t0000000000000000\nCapEff:\t0000000000000000\n"
                "CapBnd:\t000001ffffffffff\nCapAmb:\t0000000000000000\nNoNewPrivs:\t0\nSeccomp:\t0\n"
                "Speculation_Store_Bypass:\tthread vulnerable\nCpus_allowed:\tff\nCpus_allowed_list:\t0-7\n"
                "Mems_allowed:\t00000001\nMems_allowed_list:\t0\nvoluntary_ctxt_switches:\t100\n"
                "nonvoluntary_ctxt_switches:\t10\n");
        // A single cgroup v2 line: hierarchy 0, no controllers, then the path.
        writeFile(folder / "cgroup", "0::" + cgroup + "\n");
        // The link target does not need to exist; only the path it names matters.
        fs::create_symlink(exe, folder / "exe");
    }

    fs::path m_root;
};

// With both flags, the counter is processes × iterations ÷ elapsed time, then inverted into
// seconds per process. For example, 5,000 processes scanned in 100 ms give 20 us.
void reportPerProcess(benchmark::State& state, std::size_t processes) {
    state.counters["processes"] = static_cast<double>(processes);
    // Seconds per process per scan, printed with an SI prefix ("4.2u" is 4.2 us).
    state.counters["per_process"] = benchmark::Counter(
        static_cast<double>(processes), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Kernel threads are listed and their stat read, then left out: the cost per listed pid shows it.
void reportPerListedPID(benchmark::State& state, const ProcessMemoryReader& reader) {
    // This counts every pid listPIDs returns, including those the scan later leaves out.
    const auto listed = static_cast<double>(reader.listPIDs()->size());
    state.counters["listed"] = listed;
    state.counters["per_listed_pid"] =
        benchmark::Counter(listed, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The read before the loop fills the reader's caches, so every timed iteration is a warm scan.
void BM_ScanThisMachineWarm(benchmark::State& state) {
    const ProcessMemoryReader reader;
    std::size_t processes = reader.read()->size();
    for (auto _ : state) {
        auto samples = reader.read();
        processes = samples->size();
        benchmark::DoNotOptimize(samples);
    }
    reportPerProcess(state, processes);
    reportPerListedPID(state, reader);
}
BENCHMARK(BM_ScanThisMachineWarm)->UseRealTime()->Unit(benchmark::kMicrosecond);

// Each iteration times a new reader's full scan plus grouping. The processes counted are those of
// the last iteration.
void BM_ScanAndGroupThisMachineCold(benchmark::State& state) {
    std::size_t processes = 0;
    for (auto _ : state) {
        const ProcessMemoryReader reader; // nothing cached, desktop entries read anew
        auto samples = reader.read();
        processes = samples->size();
        benchmark::DoNotOptimize(AppMemory::group(*samples, false));
    }
    reportPerProcess(state, processes);
    // A separate new reader is made only to count the listed pids.
    reportPerListedPID(state, ProcessMemoryReader());
}
BENCHMARK(BM_ScanAndGroupThisMachineCold)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_ScanGeneratedWarm(benchmark::State& state) {
    // The tree is written before the loop, so file creation is never timed.
    const GeneratedTree tree(static_cast<int>(state.range(0)));
    const auto reader = tree.reader();
    std::size_t processes = reader.read()->size();
    for (auto _ : state) {
        auto samples = reader.read();
        processes = samples->size();
        benchmark::DoNotOptimize(samples);
    }
    reportPerProcess(state, processes);
}
BENCHMARK(BM_ScanGeneratedWarm)->Arg(1000)->Arg(2500)->Arg(5000)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_ScanGeneratedCold(benchmark::State& state) {
    const GeneratedTree tree(static_cast<int>(state.range(0)));
    std::size_t processes = 0;
    for (auto _ : state) {
        // Taking a new reader from the same tree each iteration keeps the files fixed and leaves
        // only the reader's caches cold.
        const auto reader = tree.reader();
        auto samples = reader.read();
        processes = samples->size();
        benchmark::DoNotOptimize(samples);
    }
    reportPerProcess(state, processes);
}
BENCHMARK(BM_ScanGeneratedCold)->Arg(5000)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_GroupGenerated(benchmark::State& state) {
    const GeneratedTree tree(static_cast<int>(state.range(0)));
    // The samples are copied out of a single read, so only the grouping is timed.
    const auto samples = *tree.reader().read();
    for (auto _ : state) {
        benchmark::DoNotOptimize(AppMemory::group(samples, false));
    }
    reportPerProcess(state, samples.size());
}
BENCHMARK(BM_GroupGenerated)->Arg(5000)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace

// The QCoreApplication must exist before any benchmark runs. Initialize removes the library's own
// flags from argv, and any argument left over ends the run with status 1.
int main(int argc, char** argv) {
    // Some readers talk to D-Bus, which wants an application object.
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("tolvenmark.*.debug=false"));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
