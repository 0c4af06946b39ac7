/*
 * Lists and takes inhibitor locks on a logind mock over D-Bus, decoding the listed entries with
 * structsOf, and prints locks for gtest.
 */
#include "fakes/LogindInhibitors.h"

#include "fakes/DBusMock.h"
#include "fakes/DBusStructs.h"

#include <QDBusArgument>
#include <ostream>

namespace tolvenmark::testing {

std::vector<ListedInhibitor> listInhibitors(const DBusMock& logind) {
    return structsOf<ListedInhibitor>(logind.call(logind.mainPath(), QStringLiteral("org.freedesktop.login1.Manager"),
                                                  QStringLiteral("ListInhibitors")),
                                      [](const QDBusArgument& entry, ListedInhibitor& lock) {
                                          // The listed struct ends with the holder's uid and pid;
                                          // they are read so the argument moves past them, then
                                          // dropped, since ListedInhibitor keeps only the four
                                          // strings.
                                          quint32 uid = 0;
                                          quint32 pid = 0;
                                          entry >> lock.what >> lock.who >> lock.why >> lock.mode >> uid >> pid;
                                      });
}

QDBusUnixFileDescriptor takeInhibitor(const DBusMock& logind, const ListedInhibitor& lock) {
    const QDBusMessage reply = logind.call(logind.mainPath(), QStringLiteral("org.freedesktop.login1.Manager"),
                                           QStringLiteral("Inhibit"), {lock.what, lock.who, lock.why, lock.mode});
    // An error reply, or one without arguments, yields a default descriptor, which is invalid.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return {};
    }
    return reply.arguments().constFirst().value<QDBusUnixFileDescriptor>();
}

// Example output: {sleep, Tolvenmark, Take the last reading before sleep, delay}.
void PrintTo(const ListedInhibitor& inhibitor, std::ostream* out) {
    *out << "{" << inhibitor.what.toStdString() << ", " << inhibitor.who.toStdString() << ", "
         << inhibitor.why.toStdString() << ", " << inhibitor.mode.toStdString() << "}";
}

} // namespace tolvenmark::testing
