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
    bool hasWindow = false;
    bool sessionInfrastructure = false; // by command name (isSessionInfrastructure)

    bool isApp() const { return !appID.empty() || hasWindow; }
    // pid 1, kernel-spawned roots, the login session's leader, the user manager, shells and compositors.
    bool mayNeverOwn() const;
};

// The processes the lookup may ask about.
class ProcessGraph {
public:
    virtual ~ProcessGraph() = default;
    virtual const ProcessNode* node(pid_t pid) = 0;
    // The oldest process (by start time, then pid) of the app unit `member` is in.
    virtual const ProcessNode* oldestInUnit(const ProcessNode& member) = 0;
};

// Which process is responsible for another: the app behind a process it launched.
//  - In an app's systemd unit, the unit's oldest process.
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
    std::optional<pid_t> ownerAbove(const ProcessNode& process);
    const ProcessNode* parentOf(const ProcessNode& process);

    ProcessGraph& m_graph;
    std::unordered_map<pid_t, pid_t> m_owners;
    std::unordered_map<pid_t, std::optional<pid_t>> m_above;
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
