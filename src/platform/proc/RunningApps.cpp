/*
 * Answers single questions about running processes on demand, reading /proc afresh for each call.
 * Each call to app or responsibleFor builds a LiveGraph, which reads a process's stat, identity
 * and window class only when first asked for it and keeps that answer for the rest of the call.
 * Responsibility walks that graph to find an owner. oldestInUnit lists a unit's members from the
 * cgroup tree, or from every process's cgroup file when the tree cannot be read. windowProcess
 * weighs two candidate pids by their stat and status alone.
 */
#include "platform/proc/RunningApps.h"

#include "platform/desktop/DesktopEntryIndex.h"
#include "platform/proc/ProcDirectory.h"
#include "platform/proc/ProcessIdentity.h"
#include "platform/proc/Responsibility.h"
#include "platform/proc/SessionInfrastructure.h"

#include <charconv>
#include <dirent.h>
#include <memory>
#include <unordered_map>

namespace tolvenmark {

namespace {

// How far listCgroup descends below a unit: the unit itself is depth 0, so sub-cgroups nested up
// to four levels deep are listed and deeper ones are not.
constexpr int deepestSubgroup = 4;

// Everything read about one process. node's string views point into identity and ownApp of the
// same object, so it lives on the heap and is never moved once those views are set.
struct LiveProcess {
    ProcStat stat;
    ProcessIdentity identity;
    std::optional<AppIdentity> ownApp; // another app than its unit's, by its window (ownAppInUnit)
    ProcessNode node;
};

// A stand-alone lookup reads processes as the walk reaches them.
class LiveGraph final : public ProcessGraph {
public:
    LiveGraph(const ProcDirectory& proc, const FileSystemRoot& root, const DesktopEntries& entries,
              const std::function<std::optional<std::string>(pid_t)>& windowClassOf)
        : m_proc(proc), m_root(root), m_entries(entries), m_windowClassOf(windowClassOf) {}

    // Reads a process the first time it is asked for and returns the same object afterwards. A pid
    // whose stat cannot be read, or that is a kernel thread, is stored as null too, so one walk
    // reads /proc at most once per pid.
    const LiveProcess* process(pid_t pid) {
        if (const auto known = m_processes.find(pid); known != m_processes.end()) {
            return known->second.get();
        }
        std::unique_ptr<LiveProcess> process;
        if (auto stat = m_proc.stat(pid, m_buffer); stat && !stat->isKernelThread()) {
            process = std::make_unique<LiveProcess>();
            process->stat = std::move(*stat);
            process->identity = readProcessIdentity(m_proc, pid, m_buffer, m_entries);
            // Without a window-class callback every process counts as windowless, and its identity
            // stays as readProcessIdentity found it.
            const auto windowClass = m_windowClassOf ? m_windowClassOf(pid) : std::nullopt;
            if (windowClass) {
                // Programs that share one executable tell themselves apart by their window class.
                process->identity.app =
                    identifyApp(m_entries, process->identity.placement, process->identity.path, windowClass);
                process->ownApp = ownAppInUnit(m_entries, process->identity.placement, process->identity.app,
                                               process->identity.path, *windowClass);
            }
            // Filled only after identity and ownApp hold their final values, since the views taken
            // here point into them.
            auto& node = process->node;
            node.pid = pid;
            node.ppid = process->stat.ppid;
            node.session = process->stat.session;
            node.startTime = process->stat.startTime;
            node.placement = process->identity.placement.kind;
            node.unitPath = process->identity.placement.unitPath;
            node.appID = process->identity.app ? std::string_view(process->identity.app->id) : std::string_view();
            node.ownAppID = process->ownApp ? std::string_view(process->ownApp->id) : std::string_view();
            node.hasWindow = windowClass.has_value();
            node.sessionInfrastructure = isSessionInfrastructure(process->stat.comm);
            node.sandboxLauncher = isSandboxLauncher(process->stat.comm);
        }
        // After the failed find above this always inserts; a null entry marks a pid already found
        // unreadable.
        return m_processes.emplace(pid, std::move(process)).first->second.get();
    }

    const ProcessNode* node(pid_t pid) override {
        const auto* found = process(pid);
        return found ? &found->node : nullptr;
    }

    // Never null: the search starts from member itself, so a unit whose members cannot be listed,
    // or none of whose listed members comes first, is stood for by member.
    const ProcessNode* oldestInUnit(const ProcessNode& member) override {
        std::vector<pid_t> members;
        const std::string unit(member.unitPath);
        // The unified hierarchy is tried first, then the systemd hierarchy of a legacy or hybrid
        // setup; only when neither cgroup.procs can be read is every process's cgroup file
        // scanned.
        if (!listCgroup(m_root.path("/sys/fs/cgroup" + unit), 0, members) &&
            !listCgroup(m_root.path("/sys/fs/cgroup/systemd" + unit), 0, members)) {
            membersFromProc(member.unitPath, members);
        }
        const ProcessNode* oldest = &member;
        for (const pid_t pid : members) {
            const ProcessNode* candidate = node(pid);
            // A pid listed in a sub-cgroup counts only if its own placement names the same unit.
            if (candidate && candidate->unitPath == member.unitPath && standsForUnitBefore(*candidate, *oldest)) {
                oldest = candidate;
            }
        }
        return oldest;
    }

private:
    // The pids of a cgroup and of its sub-cgroups; false when the cgroup's folder cannot be read.
    static bool listCgroup(const std::string& folder, int depth, std::vector<pid_t>& pids) {
        const auto procs = readSmallFile(folder + "/cgroup.procs");
        if (!procs) {
            return false;
        }
        std::string_view text = *procs;
        while (!text.empty()) {
            const auto end = text.find('\n');
            const auto line = text.substr(0, end);
            // One pid per line; a line that does not start with digits, such as the empty one
            // after a final newline, is skipped.
            if (pid_t pid = 0; std::from_chars(line.data(), line.data() + line.size(), pid).ec == std::errc()) {
                pids.push_back(pid);
            }
            text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        }
        if (depth >= deepestSubgroup) {
            return true;
        }
        // Dot-prefixed entries such as "." and ".." are skipped; a sub-cgroup whose folder cannot
        // be read adds no pids and does not make this call fail.
        const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
        while (dir) {
            const dirent* entry = ::readdir(dir.get());
            if (!entry) {
                break;
            }
            if (entry->d_type == DT_DIR && entry->d_name[0] != '.') {
                listCgroup(folder + "/" + entry->d_name, depth + 1, pids);
            }
        }
        return true;
    }

    // Without a readable cgroup tree: every process whose cgroup lies in the unit.
    void membersFromProc(std::string_view unitPath, std::vector<pid_t>& pids) {
        // When /proc cannot be listed the unit gets no members here, and oldestInUnit falls back
        // to member.
        const auto all = m_proc.listPIDs();
        if (!all) {
            return;
        }
        for (const pid_t pid : *all) {
            if (const auto cgroup = m_proc.read(pid, "cgroup", m_buffer);
                cgroup && parseCgroupPlacement(*cgroup).unitPath == unitPath) {
                pids.push_back(pid);
            }
        }
    }

    const ProcDirectory& m_proc;
    const FileSystemRoot& m_root;
    const DesktopEntries& m_entries;
    const std::function<std::optional<std::string>(pid_t)>& m_windowClassOf;
    ReadBuffer m_buffer{4096};
    std::unordered_map<pid_t, std::unique_ptr<LiveProcess>> m_processes;
};

} // namespace

RunningApps::RunningApps() : RunningApps(FileSystemRoot(), std::make_shared<DesktopEntryIndex>()) {}

RunningApps::RunningApps(FileSystemRoot root, std::shared_ptr<DesktopEntryIndex> desktop)
    : m_root(std::move(root)), m_desktop(std::move(desktop)) {}

std::optional<RunningApp> RunningApps::app(pid_t pid) const {
    const auto proc = ProcDirectory::open(m_root);
    if (!proc || pid <= 0) {
        return std::nullopt;
    }
    const auto entries = m_desktop->entries();
    LiveGraph graph(*proc, m_root, *entries, windowClassOf);
    const LiveProcess* process = graph.process(pid);
    // A zombie has exited: only its parent has yet to collect it.
    if (!process || process->stat.state == 'Z' || process->stat.state == 'X') {
        return std::nullopt;
    }
    RunningApp app;
    app.pid = pid;
    app.path = process->identity.path;
    app.command = process->stat.comm;
    ReadBuffer buffer(2048);
    if (const auto status = proc->status(pid, buffer)) {
        app.uid = status->uid;
    }
    // A process that is an app of its own inside another app's unit is reported as that app, not
    // as the unit's.
    app.app = process->ownApp ? process->ownApp : process->identity.app;
    app.activation = activationPolicy(app.app, process->node.hasWindow);
    const bool inLoginScope = process->identity.placement.kind == PlacementKind::loginSession;
    // In the login scope, only an installed app started there (as under startx) is not the session's own.
    app.sessionInfrastructure = process->node.mayNeverOwn() || (inLoginScope && !app.app);
    return app;
}

// Each call builds its own graph and Responsibility, so read processes and remembered owners last
// only for this one lookup.
std::optional<pid_t> RunningApps::responsibleFor(pid_t pid) const {
    const auto proc = ProcDirectory::open(m_root);
    if (!proc || pid <= 0) {
        return std::nullopt;
    }
    const auto entries = m_desktop->entries();
    LiveGraph graph(*proc, m_root, *entries, windowClassOf);
    return Responsibility(graph).responsibleFor(pid);
}

// Example: named 2 and client 4711, a Flatpak app whose status gives 2 as its pid inside the
// sandbox; both stats are read, the client's innerPid equals named, so 4711 is returned. With no
// client, or named equal to client, named comes back without any read.
std::optional<pid_t> RunningApps::windowProcess(std::optional<pid_t> named, std::optional<pid_t> client) const {
    if (!client || client == named) {
        return named;
    }
    const auto proc = ProcDirectory::open(m_root);
    if (!proc) {
        return named;
    }
    ReadBuffer buffer(2048);
    // A client the server knows but this /proc does not show (another pid namespace, an ended process)
    // says nothing here.
    const auto clientStat = proc->stat(*client, buffer);
    if (!clientStat || clientStat->isKernelThread()) {
        return named;
    }
    if (!named) {
        return client;
    }
    const auto namedStat = proc->stat(*named, buffer);
    if (!namedStat || namedStat->isKernelThread()) {
        return client; // a pid of another namespace, or of nothing
    }
    const auto clientStatus = proc->status(*client, buffer);
    const auto namedStatus = proc->status(*named, buffer);
    // Failing to read either status also settles on the client.
    if (!clientStatus || !namedStatus || clientStatus->innerPid == named || clientStatus->uid != namedStatus->uid) {
        return client; // the client's own pid inside its sandbox, or another user's process
    }
    // Another process of the client's user: a window made on its behalf.
    return named;
}

} // namespace tolvenmark
