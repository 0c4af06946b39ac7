/*
 * Decides which process stands for another in lists of apps, working over a ScanGraph built from
 * one scan's process nodes. owner dispatches by kind. Processes that may never own stand for
 * themselves, and app-unit members go to unitOwner. Processes with an app ID climb through
 * ancestors that share that ID, and windowless others look above their parent through ownerAbove.
 * Results are memoized in m_owners, m_heads and m_above, and each walk is bounded by longestChain
 * so that cycles in inconsistent data still end. ScanGraph keeps its nodes indexed by pid and
 * records each app unit's standing representative.
 */
#include "platform/proc/Responsibility.h"

#include <algorithm>

namespace tolvenmark {

namespace {

// Far more than any real process tree is deep: a bound on walks through inconsistent data.
constexpr int longestChain = 4096;

} // namespace

bool standsForUnitBefore(const ProcessNode& a, const ProcessNode& b) {
    if (a.sandboxLauncher != b.sandboxLauncher) {
        // If exactly one of the two is a sandbox launcher, the other one stands first: a goes
        // first only when b is the launcher.
        return b.sandboxLauncher;
    }
    // Otherwise the earlier start wins and then the lower pid: start 100 comes before 200, and
    // equal starts compare pids.
    return a.startTime != b.startTime ? a.startTime < b.startTime : a.pid < b.pid;
}

bool ProcessNode::mayNeverOwn() const {
    // ppid 0: the init process of a pid namespace, or the kernel's thread spawner.
    return pid <= 1 || ppid == 0 || sessionInfrastructure ||
           (placement == PlacementKind::loginSession && pid == session);
}

const ProcessNode* Responsibility::parentOf(const ProcessNode& process) {
    // A node with no parent, or one that names itself as parent, gets none, which keeps walks from
    // looping on it.
    if (process.ppid <= 0 || process.ppid == process.pid) {
        return nullptr;
    }
    const ProcessNode* parent = m_graph.node(process.ppid);
    // A parent that started after its child is another process that took a dead parent's pid.
    if (!parent || parent->startTime > process.startTime) {
        return nullptr;
    }
    return parent;
}

std::optional<pid_t> Responsibility::responsibleFor(pid_t pid) {
    const ProcessNode* process = m_graph.node(pid);
    if (!process) {
        return std::nullopt;
    }
    const pid_t found = owner(*process);
    // None when the process stands for itself, so callers use value_or(pid).
    return found == pid ? std::nullopt : std::optional(found);
}

pid_t Responsibility::owner(const ProcessNode& process) {
    // A memoized answer may come from an earlier walk that passed through this process.
    if (const auto known = m_owners.find(process.pid); known != m_owners.end()) {
        return known->second;
    }
    pid_t found = process.pid;
    if (process.mayNeverOwn()) {
        // owns itself
    } else if (process.placement == PlacementKind::appUnit) {
        // unitOwner stores its own memo entry.
        return unitOwner(process);
    } else if (!process.appID.empty()) {
        // Climb through the app's own processes: a helper started by the app's main process.
        std::vector<pid_t> climbed{process.pid};
        const ProcessNode* top = &process;
        for (int step = 0; step < longestChain; ++step) {
            const ProcessNode* parent = parentOf(*top);
            if (!parent || parent->mayNeverOwn() || parent->appID != process.appID) {
                break;
            }
            top = parent;
            // The climb stops at an ancestor that is already resolved or sits in an app unit,
            // leaving it out of `climbed`; owner(*top) then resolves that ancestor by its own
            // rule.
            if (const auto known = m_owners.find(top->pid);
                known != m_owners.end() || top->placement == PlacementKind::appUnit) {
                break;
            }
            climbed.push_back(top->pid);
        }
        // Helper 30 under 20 under main process 10, all with the same app ID, each map to
        // owner(10), which is 10 when 10's parent has another ID.
        found = top == &process ? process.pid : owner(*top);
        for (const pid_t pid : climbed) {
            m_owners.emplace(pid, found);
        }
        return found;
    } else if (!process.hasWindow) {
        // A windowless process with no app ID takes the owner of the nearest app above it, or
        // itself when there is none; a process with a window stands for itself.
        if (const ProcessNode* parent = parentOf(process)) {
            found = ownerAbove(*parent).value_or(process.pid);
        }
    }
    m_owners.emplace(process.pid, found);
    return found;
}

template <class Step>
std::optional<pid_t> Responsibility::walkUp(const ProcessNode& start,
                                            std::unordered_map<pid_t, std::optional<pid_t>>& memo, Step step) {
    std::vector<pid_t> walked;
    std::optional<pid_t> found;
    const ProcessNode* current = &start;
    for (int count = 0; current && count < longestChain; ++count) {
        // A memoized pid ends the walk with its stored answer.
        if (const auto known = memo.find(current->pid); known != memo.end()) {
            found = known->second;
            break;
        }
        walked.push_back(current->pid);
        const WalkStep next = step(*current);
        found = next.found;
        // The walk stops once an answer is found or the step gives no parent.
        current = found ? nullptr : next.parent;
    }
    // Every pid passed gets the same answer, none included, so later walks through them stop at
    // once.
    for (const pid_t pid : walked) {
        memo.emplace(pid, found);
    }
    return found;
}

pid_t Responsibility::unitOwner(const ProcessNode& process) {
    const ProcessNode* top = m_graph.oldestInUnit(process);
    // The nearest head inside the unit comes first; failing that, the unit's representative unless
    // it may never own, and failing that, the process itself.
    const pid_t found = headInUnit(process).value_or(top && !top->mayNeverOwn() ? top->pid : process.pid);
    m_owners.emplace(process.pid, found);
    return found;
}

std::optional<pid_t> Responsibility::headInUnit(const ProcessNode& process) {
    // Up the chain inside the unit to the nearest process that heads a group of its own.
    return walkUp(process, m_heads, [&](const ProcessNode& current) -> WalkStep {
        if (current.startsOwnApp()) {
            return {current.pid, nullptr};
        }
        const ProcessNode* parent = parentOf(current);
        // The walk stays within the same unit: a parent outside it, or one that may never own,
        // ends the walk with no head.
        const bool inUnit = parent && !parent->mayNeverOwn() && parent->placement == PlacementKind::appUnit &&
                            parent->unitPath == process.unitPath;
        return {std::nullopt, inUnit ? parent : nullptr};
    });
}

std::optional<pid_t> Responsibility::ownerAbove(const ProcessNode& start) {
    // Up through processes that are not apps to the first that is one.
    return walkUp(start, m_above, [&](const ProcessNode& current) -> WalkStep {
        // An empty step ends the walk with no owner.
        if (current.mayNeverOwn()) {
            return {};
        }
        if (current.isApp() || current.placement == PlacementKind::appUnit) {
            // The first app found answers with its own owner, not with its own pid.
            return {owner(current), nullptr};
        }
        return {std::nullopt, parentOf(current)};
    });
}

ScanGraph::ScanGraph(std::vector<ProcessNode> nodes) : m_nodes(std::move(nodes)) {
    m_byPID.reserve(m_nodes.size());
    for (std::size_t i = 0; i < m_nodes.size(); ++i) {
        const auto& node = m_nodes[i];
        m_byPID.emplace_back(node.pid, i);
        if (node.placement != PlacementKind::appUnit) {
            continue;
        }
        // The first node of a unit claims the slot, and later nodes replace it only when
        // standsForUnitBefore prefers them.
        const auto [slot, inserted] = m_oldestByUnit.emplace(node.unitPath, i);
        if (!inserted && standsForUnitBefore(node, m_nodes[slot->second])) {
            slot->second = i;
        }
    }
    // Stable: when a pid occurs twice, the first node answers.
    std::ranges::stable_sort(m_byPID, {}, &std::pair<pid_t, std::size_t>::first);
}

const ProcessNode* ScanGraph::node(pid_t pid) {
    // lower_bound finds the first node with that pid, which the stable sort keeps as the first one
    // scanned.
    const auto found = std::ranges::lower_bound(m_byPID, pid, {}, &std::pair<pid_t, std::size_t>::first);
    return found != m_byPID.end() && found->first == pid ? &m_nodes[found->second] : nullptr;
}

const ProcessNode* ScanGraph::oldestInUnit(const ProcessNode& member) {
    const auto found = m_oldestByUnit.find(member.unitPath);
    // Only app-unit nodes were indexed, so a unit path that no app-unit node has gives nullptr.
    return found == m_oldestByUnit.end() ? nullptr : &m_nodes[found->second];
}

} // namespace tolvenmark
