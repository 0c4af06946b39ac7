#pragma once

#include "platform/proc/AppIdentity.h"
#include "platform/proc/AppPathPolicy.h"

#include <optional>
#include <string_view>
#include <sys/types.h>
#include <unistd.h>

namespace tolvenmark {

class RunningApps;

// Whether an app may be offered for quitting: never this app, never a process that is not an app, never
// the desktop session's own processes (its shell, compositor, X server, managers, login scope); else by
// the app's facts (canQuit).
bool defaultCanQuit(pid_t pid, const RunningApps& apps, pid_t ownPID = ::getpid());

// The rule on an app's facts: an app in the menus may be quit; an agent whose entry is hidden from the
// menus only when it is not a system program; a background process never. The apps listed as never to
// be quit (desktop shells among them), never.
bool canQuit(ActivationPolicy policy, std::optional<std::string_view> appID, std::optional<std::string_view> path,
             const AppPathPolicy& paths = AppPathPolicy::linuxDefault());

} // namespace tolvenmark
