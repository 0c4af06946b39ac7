/*
 * Fetches the reboot calls the logind mock recorded, through its control interface, and prints
 * them for gtest.
 */
#include "fakes/LogindReboots.h"

#include "fakes/DBusMock.h"
#include "fakes/DBusStructs.h"

#include <QDBusArgument>
#include <ostream>

namespace tolvenmark::testing {

std::vector<RebootCall> rebootCalls(const DBusMock& logind) {
    return structsOf<RebootCall>(logind.control(QStringLiteral("GetRebootCalls"), {}),
                                 [](const QDBusArgument& entry, RebootCall& call) {
                                     // Each entry holds the method name followed by the
                                     // interactive-authorization flag, read in that order.
                                     entry >> call.method >> call.allowsInteractiveAuthorization;
                                 });
}

void PrintTo(const RebootCall& call, std::ostream* out) {
    *out << "{" << call.method.toStdString()
         << (call.allowsInteractiveAuthorization ? ", interactive authorization allowed" : ", no prompt allowed")
         << "}";
}

} // namespace tolvenmark::testing
