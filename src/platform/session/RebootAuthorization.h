#pragma once

#include "platform/session/RebootRequests.h"

#include <QDBusConnection>
#include <expected>
#include <functional>

class QObject;

namespace tolvenmark {

// The polkit actions logind checks for a reboot asked for by this user: its own, and the one it checks
// instead while other users are logged in (org.freedesktop.login1(5)).
inline constexpr const char* rebootAction = "org.freedesktop.login1.reboot";
inline constexpr const char* rebootMultipleSessionsAction = "org.freedesktop.login1.reboot-multiple-sessions";

// Settles with polkit, before anything of the restart happens, whether this caller may reboot: the action
// logind will check (by whether logind lists another user's session), for this connection's bus name, with the
// password prompt allowed. The prompt may take `promptTimeoutMs`; logind's list, `lookupTimeoutMs`. Answers
// once on the thread of `context`: nothing when authorized, else not permitted (declined or not allowed), or
// the bus error that kept polkit from answering. Never blocks.
void authorizeReboot(const QDBusConnection& systemBus, int lookupTimeoutMs, int promptTimeoutMs, QObject* context,
                     std::function<void(std::expected<void, RebootRefusal>)> done);

} // namespace tolvenmark
