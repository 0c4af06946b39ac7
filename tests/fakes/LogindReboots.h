#pragma once

#include <QString>
#include <iosfwd>
#include <vector>

namespace tolvenmark::testing {

class DBusMock;

// One Reboot or RebootWithFlags call a logind mock (PrivateBus::startLogind) received.
struct RebootCall {
    QString method;
    bool allowsInteractiveAuthorization = false; // the message header's flag, which lets polkit ask for a password
    friend bool operator==(const RebootCall&, const RebootCall&) = default;
};

// The reboot calls, oldest first.
std::vector<RebootCall> rebootCalls(const DBusMock& logind);

void PrintTo(const RebootCall& call, std::ostream* out);

} // namespace tolvenmark::testing
