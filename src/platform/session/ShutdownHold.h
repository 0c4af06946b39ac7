#pragma once

#include "platform/session/PowerAssertions.h"

#include <QDBusConnection>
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

// Reads logind's inhibitors and answers the hold on this process's reboot, once, on the thread of `context`;
// none when there is none or logind cannot list them (it checks again when asked to reboot). Never blocks.
void findShutdownHold(const QDBusConnection& systemBus, int timeoutMs, QObject* context,
                      std::function<void(std::optional<LogindInhibitor>)> done);

} // namespace tolvenmark
