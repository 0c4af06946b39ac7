#pragma once

#include "platform/session/PowerAssertions.h"
#include "platform/session/RebootRequests.h"

#include <QDBusConnection>
#include <expected>
#include <functional>
#include <optional>
#include <vector>

class QObject;

namespace tolvenmark {

// The lock that holds off a reboot this process asks for: a block inhibitor for shutdown that another process
// holds (a package update, another user's app). logind lets such a reboot through only for a caller polkit
// allows to ignore inhibitors, and since systemd 257 a plain Reboot fails on it outright. A "block-weak" lock
// stops only other users, and a delay lock only postpones.
std::optional<LogindInhibitor> shutdownHold(const std::vector<LogindInhibitor>& inhibitors, std::uint32_t ownPid,
                                            std::uint32_t ownUid);

// What a look at logind's locks found: the hold, none, or why logind did not list them in time, which is no
// answer at all.
using ShutdownHoldLookup = std::expected<std::optional<LogindInhibitor>, RebootRefusal>;

// Reads logind's inhibitors and answers the hold on this process's reboot, once, on the thread of `context`,
// within `timeoutMs`. Never blocks.
void findShutdownHold(const QDBusConnection& systemBus, int timeoutMs, QObject* context,
                      std::function<void(ShutdownHoldLookup)> done);

} // namespace tolvenmark
