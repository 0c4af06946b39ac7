/*
 * Tracks which pid is in front and stamps each app with the time it last left the front, so a pid
 * can be asked since when it has been in the background.
 */
#include "health/AppFocus.h"

namespace tolvenmark {

std::optional<Date> AppFocus::inBackgroundSince(pid_t pid) const {
    if (frontmost == pid) {
        return std::nullopt;
    }
    const auto left = leftFrontAt.find(pid);
    return left == leftFrontAt.end() ? watchingSince : left->second;
}

void AppFocus::frontmostChanged(pid_t pid, Date at) {
    if (frontmost == pid) {
        return;
    }
    if (frontmost) {
        leftFrontAt[*frontmost] = at;
    }
    frontmost = pid;
    leftFrontAt.erase(pid);
}

} // namespace tolvenmark
