/*
 * Opens /proc below the root and sorts its pids ascending, so the order does not depend on the
 * folder. Gives none if either step fails.
 */
#include "platform/proc/ProcListing.h"

#include <algorithm>

namespace tolvenmark {

std::optional<ProcListing> ProcListing::read(const FileSystemRoot& root) {
    auto proc = ProcDirectory::open(root);
    if (!proc) {
        return std::nullopt;
    }
    auto pids = proc->listPIDs();
    if (!pids) {
        return std::nullopt;
    }
    std::ranges::sort(*pids);
    return ProcListing{std::move(*proc), std::move(*pids)};
}

} // namespace tolvenmark
