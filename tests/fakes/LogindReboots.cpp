#include "fakes/LogindReboots.h"

#include "fakes/DBusMock.h"

#include <QDBusArgument>
#include <ostream>

namespace tolvenmark::testing {

std::vector<RebootCall> rebootCalls(const DBusMock& logind) {
    const QDBusMessage reply = logind.control(QStringLiteral("GetRebootCalls"), {});
    std::vector<RebootCall> calls;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return calls;
    }
    const auto list = reply.arguments().constFirst().value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
        RebootCall call;
        list.beginStructure();
        list >> call.method >> call.allowsInteractiveAuthorization;
        list.endStructure();
        calls.push_back(call);
    }
    list.endArray();
    return calls;
}

void PrintTo(const RebootCall& call, std::ostream* out) {
    *out << "{" << call.method.toStdString()
         << (call.allowsInteractiveAuthorization ? ", interactive authorization allowed" : ", no prompt allowed")
         << "}";
}

} // namespace tolvenmark::testing
