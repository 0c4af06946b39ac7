#pragma once

#include "platform/proc/CgroupPlacement.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <sys/types.h>
#include <unordered_map>
#include <vector>

namespace tolvenmark {

// One live process as the owner lookup sees it. The views point into storage that outlives the lookup.
struct ProcessNode {
    pid_t pid = 0;
    pid_t ppid = 0;
    pid_t session = 0;
    std::uint64_t startTime = 0;
    PlacementKind placement = PlacementKind::other;
    std::string_view unitPath;
    std::string_view appID; // empty when the process is not known as an app
    // In an app's unit: the other app this process is by its own window and desktop entry (ownAppInUnit).
    std::string_view ownAppID;
    bool hasWindow = false;
    bool sessionInfrastructure = false; // by command name (isSessionInfrastructure)
    bool sandboxLauncher = false;       // by command name (isSandboxLauncher)

    bool isApp() const { return !appID.empty() || hasWindow; }
    // pid 1, kernel-spawned roots, the login session's leader, the user manager, shells and compositors.
    bool mayNeverOwn() const;
    // Started inside another app's unit, yet an app of its own: the head of its own group.
    bool startsOwnApp() const { return hasWindow && !ownAppID.empty(); }
};

// Which of two processes of one unit stands for it: any process before the sandbox's launchers, then the
// older (by start time, then pid).
bool standsForUnitBefore(const ProcessNode& a, const ProcessNode& b);

// The processes the lookup may ask about.
class ProcessGraph {
public:
    virtual ~ProcessGraph() = default;
    virtual const ProcessNode* node(pid_t pid) = 0;
    // The process that stands for the app unit `member` is in (standsForUnitBefore all others).
    virtual const ProcessNode* oldestInUnit(const ProcessNode& member) = 0;
};

// Which process is responsible for another: the app behind a process it launched.
//  - In an app's systemd unit, the unit's oldest process that is not a sandbox launcher; but a process
//    that is an app of its own there (a browser opened in a terminal whose tabs share the terminal's unit)
//    heads its own group, with what it started.
//  - Elsewhere (a terminal's tab, the login scope, no systemd), the nearest ancestor that is an app; an
//    app's helper with the same app identity as its parent belongs to that parent's owner.
//  - The chain stops at a process that may never own (and at a parent younger than its child, which
//    means the parent's pid was reused); a process with no app above it owns itself.
// Results are flat: an owner owns itself. Answers are remembered, so asking for every process of one scan
// costs O(N) in all.
class Responsibility {
public:
    explicit Responsibility(ProcessGraph& graph) : m_graph(graph) {}

    // None when the process owns itself or is unknown.
    std::optional<pid_t> responsibleFor(pid_t pid);

private:
    pid_t owner(const ProcessNode& process);
    pid_t unitOwner(const ProcessNode& process);
    std::optional<pid_t> headInUnit(const ProcessNode& process);
    std::optional<pid_t> ownerAbove(const ProcessNode& process);
    // Where a walk up the parent chain ends (with an answer or none), or the parent it goes on to.
    struct WalkStep {
        std::optional<pid_t> found;
        const ProcessNode* parent = nullptr;
    };
    // Walks up from `start` as `step` says, remembering the answer in `memo` for every process passed.
    template <class Step>
    std::optional<pid_t> walkUp(const ProcessNode& start, std::unordered_map<pid_t, std::optional<pid_t>>& memo,
                                Step step);
    const ProcessNode* parentOf(const ProcessNode& process);

    ProcessGraph& m_graph;
    std::unordered_map<pid_t, pid_t> m_owners;
    std::unordered_map<pid_t, std::optional<pid_t>> m_above;
    std::unordered_map<pid_t, std::optional<pid_t>> m_heads;
};

// The graph of one scan: every node known up front.
class ScanGraph final : public ProcessGraph {
public:
    explicit ScanGraph(std::vector<ProcessNode> nodes);

    const ProcessNode* node(pid_t pid) override;
    const ProcessNode* oldestInUnit(const ProcessNode& member) override;
    const std::vector<ProcessNode>& nodes() const { return m_nodes; }

private:
    std::vector<ProcessNode> m_nodes;
    std::vector<std::pair<pid_t, std::size_t>> m_byPID; // sorted
    std::unordered_map<std::string_view, std::size_t> m_oldestByUnit;
};

} // namespace tolvenmark
