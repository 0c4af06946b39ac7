#pragma once

#include <QString>
#include <cstdint>

namespace tolvenmark::testing {

class DBusMock;
class PrivateBus;

// A GNOME session manager on a private bus that lists the inhibitors the test adds; null when it could not
// start (the bus says why).
DBusMock* startSessionManager(PrivateBus& bus);

// Adds an inhibitor (flags: 4 suspend, 8 idle, ...); true once it is listed.
bool addSessionInhibitor(const DBusMock& sessionManager, const QString& appId, const QString& reason,
                         std::uint32_t flags);

} // namespace tolvenmark::testing
