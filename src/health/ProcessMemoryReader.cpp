/*
 * Scans every process below the root on each read(). It lists pids, reads each one's stat and
 * status for its footprint, and reuses a cached identity when pid, start time and command name all
 * match; otherwise it reads the identity afresh. It then applies window classes, builds a process
 * graph to find who is responsible for each process, and emits one sample per process. Identities
 * of processes at least a second old go into a new pid-sorted cache, which is swapped into the
 * shared state under the mutex.
 */
#include "health/ProcessMemoryReader.h"

#include "platform/desktop/DesktopEntryIndex.h"
#include "platform/proc/ProcDirectory.h"
#include "platform/proc/ProcessIdentity.h"
#include "platform/proc/Responsibility.h"
#include "platform/proc/SessionInfrastructure.h"
#include "support/Date.h"
#include "support/Log.h"

#include <algorithm>
#include <mutex>
#include <unistd.h>

namespace tolvenmark {

namespace {

// A process's identity is trusted again only for the same pid, start time and command name: a reused
// pid has another start time, and an exec another name.
struct CachedIdentity {
    pid_t pid = 0;
    std::uint64_t startTime = 0;
    std::string comm;
    std::shared_ptr<const ProcessIdentity> identity;
};
using IdentityCache = std::vector<CachedIdentity>; // sorted by pid

// The binary search needs the cache sorted by pid. A matching pid with another start time or
// command name is a different process and gets no cached identity.
std::shared_ptr<const ProcessIdentity> cachedIdentity(const IdentityCache& cache, const ProcStat& stat) {
    const auto found = std::ranges::lower_bound(cache, stat.pid, {}, &CachedIdentity::pid);
    if (found == cache.end() || found->pid != stat.pid || found->startTime != stat.startTime ||
        found->comm != stat.comm) {
        return nullptr;
    }
    return found->identity;
}

struct LiveProcess {
    ProcStat stat;
    std::shared_ptr<const ProcessIdentity> identity;
    std::uint64_t footprint = 0;
    bool hasWindow = false;
    std::optional<AppIdentity> windowApp; // with a window: by its unit, else its window class, else its executable
    std::optional<AppIdentity> ownApp;    // another app than its unit's, by its window (ownAppInUnit)

    // With a window, the unit's app comes from that window; otherwise it comes from the cached
    // identity. An app of its own, when set, takes precedence over both.
    const std::optional<AppIdentity>& unitApp() const { return hasWindow ? windowApp : identity->app; }
    const std::optional<AppIdentity>& app() const { return ownApp ? ownApp : unitApp(); }
};

// The node's app IDs are string_views into the process's AppIdentity, so the nodes and the graph
// built from them must not outlive `live`.
ProcessNode nodeOf(const LiveProcess& process) {
    ProcessNode node;
    node.pid = process.stat.pid;
    node.ppid = process.stat.ppid;
    node.session = process.stat.session;
    node.startTime = process.stat.startTime;
    node.placement = process.identity->placement.kind;
    node.unitPath = process.identity->placement.unitPath;
    node.appID = process.unitApp() ? std::string_view(process.unitApp()->id) : std::string_view();
    node.ownAppID = process.ownApp ? std::string_view(process.ownApp->id) : std::string_view();
    node.hasWindow = process.hasWindow;
    node.sessionInfrastructure = isSessionInfrastructure(process.stat.comm);
    node.sandboxLauncher = isSandboxLauncher(process.stat.comm);
    return node;
}

} // namespace

// The mutex guards only the cache pointer. The cache itself is replaced whole and never edited in
// place, so a read still holding the old pointer keeps a consistent copy.
struct ProcessMemoryReader::Shared {
    Sources sources;
    std::mutex lock;
    std::shared_ptr<const IdentityCache> identities = std::make_shared<const IdentityCache>();
};

std::string ProcessMemoryReader::ReadError::text() const {
    return errorText("listFailed", {{"errno", std::to_string(error)}});
}

ProcessMemoryReader::ProcessMemoryReader() : ProcessMemoryReader(Sources{}) {}

// Fills in defaults. sysconf can return -1 on failure, and taking the max with 1 keeps the tick
// rate positive.
ProcessMemoryReader::ProcessMemoryReader(Sources sources) : m_shared(std::make_shared<Shared>()) {
    if (!sources.desktop) {
        sources.desktop = std::make_shared<DesktopEntryIndex>();
    }
    if (!sources.bootSeconds) {
        sources.bootSeconds = bootClockSeconds;
    }
    if (sources.ticksPerSecond <= 0) {
        sources.ticksPerSecond = std::max(1L, ::sysconf(_SC_CLK_TCK));
    }
    m_shared->sources = std::move(sources);
}

std::expected<std::vector<pid_t>, ProcessMemoryReader::ReadError> ProcessMemoryReader::listPIDs() const {
    const auto proc = ProcDirectory::open(m_shared->sources.root);
    if (!proc) {
        return std::unexpected(ReadError{proc.error()});
    }
    auto pids = proc->listPIDs();
    if (!pids) {
        return std::unexpected(ReadError{pids.error()});
    }
    return std::move(*pids);
}

std::expected<std::vector<ProcessSample>, ProcessMemoryReader::ReadError>
ProcessMemoryReader::read(const WindowClasses& windowClasses) const {
    // Only the pointer is copied under the lock, so overlapping scans do not block each other
    // while they read /proc.
    std::shared_ptr<const IdentityCache> previous;
    {
        const std::lock_guard guard(m_shared->lock);
        previous = m_shared->identities;
    }
    const Sources& sources = m_shared->sources;
    // A process younger than a second is not cached: it may not have exec'd its program yet.
    const double cutoffSeconds = std::max(0.0, sources.bootSeconds() - 1.0);
    const auto cutoff = static_cast<std::uint64_t>(cutoffSeconds * static_cast<double>(sources.ticksPerSecond));

    const auto proc = ProcDirectory::open(sources.root);
    if (!proc) {
        return std::unexpected(ReadError{proc.error()});
    }
    const auto pids = proc->listPIDs();
    if (!pids) {
        return std::unexpected(ReadError{pids.error()});
    }
    // The entries are taken once, so every process in this scan is matched against the same
    // desktop-entry generation.
    const auto entries = sources.desktop->entries();

    ReadBuffer buffer;
    std::vector<LiveProcess> live;
    live.reserve(pids->size());
    auto identities = std::make_shared<IdentityCache>();
    identities->reserve(pids->size());
    for (const pid_t pid : *pids) {
        auto stat = proc->stat(pid, buffer);
        if (!stat || stat->isKernelThread()) {
            continue;
        }
        const auto status = proc->status(pid, buffer);
        const auto footprint = status ? status->footprint() : std::nullopt;
        if (!footprint) {
            continue; // ended, or a zombie without memory
        }
        // A cached identity from an older desktop-entry generation has only its app resolved
        // again; the process itself is not read again.
        auto identity = cachedIdentity(*previous, *stat);
        if (!identity) {
            identity = std::make_shared<const ProcessIdentity>(readProcessIdentity(*proc, pid, buffer, *entries));
        } else if (identity->desktopGeneration != entries->generation()) {
            identity = std::make_shared<const ProcessIdentity>(withApp(*identity, *entries));
        }
        // Young processes are still sampled; they are only left out of the cache, so the next scan
        // reads them again.
        if (stat->startTime < cutoff) {
            identities->push_back(CachedIdentity{pid, stat->startTime, stat->comm, identity});
        }
        live.push_back(
            LiveProcess{std::move(*stat), std::move(identity), *footprint, false, std::nullopt, std::nullopt});
    }

    // Window classes are applied after the scan and only to processes still alive in it; a pid
    // with a window that ended meanwhile is ignored.
    if (!windowClasses.empty()) {
        for (auto& process : live) {
            const auto windowClass = windowClasses.find(process.stat.pid);
            if (windowClass == windowClasses.end()) {
                continue;
            }
            process.hasWindow = true;
            // Programs that share one executable tell themselves apart by their window class.
            process.windowApp =
                identifyApp(*entries, process.identity->placement, process.identity->path, windowClass->second);
            process.ownApp = ownAppInUnit(*entries, process.identity->placement, process.identity->app,
                                          process.identity->path, windowClass->second);
        }
    }

    std::vector<ProcessNode> nodes;
    nodes.reserve(live.size());
    for (const auto& process : live) {
        nodes.push_back(nodeOf(process));
    }
    // Responsibility is worked out over the whole graph once every node exists, so a parent listed
    // after its child is still found.
    ScanGraph graph(std::move(nodes));
    Responsibility responsibility(graph);

    std::vector<ProcessSample> samples;
    samples.reserve(live.size());
    for (const auto& process : live) {
        const auto& app = process.app();
        samples.push_back(ProcessSample{process.stat.pid, responsibility.responsibleFor(process.stat.pid),
                                        process.identity->path, process.footprint,
                                        app ? std::optional(app->id) : std::nullopt, app ? app->name : std::nullopt});
    }

    // The listing is usually already in pid order, so the sort is usually skipped. The cache must
    // be sorted for lower_bound in cachedIdentity().
    if (!std::ranges::is_sorted(*identities, {}, &CachedIdentity::pid)) {
        std::ranges::sort(*identities, {}, &CachedIdentity::pid);
    }
    {
        // Overlapping scans: the last to finish leaves its cache. Processes that ended drop out here.
        const std::lock_guard guard(m_shared->lock);
        m_shared->identities = std::move(identities);
    }
    return samples;
}

} // namespace tolvenmark
