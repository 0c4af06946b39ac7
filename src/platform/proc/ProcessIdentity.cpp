/*
 * Builds a ProcessIdentity from a process's exe link and its cgroup file, then resolves its app
 * against the desktop entry index and records that index's generation.
 */
#include "platform/proc/ProcessIdentity.h"

#include "platform/desktop/DesktopEntryIndex.h"
#include "platform/proc/ProcDirectory.h"

namespace tolvenmark {

ProcessIdentity readProcessIdentity(const ProcDirectory& proc, pid_t pid, ReadBuffer& buffer,
                                    const DesktopEntries& entries) {
    ProcessIdentity identity;
    identity.path = proc.executable(pid);
    // If the cgroup file cannot be read, for example because the process has ended, the placement
    // stays default-constructed.
    if (const auto cgroup = proc.read(pid, "cgroup", buffer)) {
        identity.placement = parseCgroupPlacement(*cgroup);
    }
    return withApp(std::move(identity), entries);
}

ProcessIdentity withApp(ProcessIdentity identity, const DesktopEntries& entries) {
    identity.app = identifyApp(entries, identity.placement, identity.path);
    // The recorded generation lets a caller compare the identity against a later index and call
    // withApp again.
    identity.desktopGeneration = entries.generation();
    return identity;
}

} // namespace tolvenmark
