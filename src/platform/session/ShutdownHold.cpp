/*
 * Finds another process's lock that would block a reboot this process asks for. findShutdownHold
 * calls logind's ListInhibitors through callForReboot and checks the shape of the reply. It then
 * decodes the reply with logindInhibitorsIn and hands the list, this process's pid and its uid to
 * shutdownHold, which picks the first blocking shutdown lock. A failed call passes its refusal to
 * `done` unchanged.
 */
#include "platform/session/ShutdownHold.h"

#include "platform/session/AssertionReader.h"

#include <QCoreApplication>
#include <unistd.h>

namespace tolvenmark {

std::optional<LogindInhibitor> shutdownHold(const std::vector<LogindInhibitor>& inhibitors, std::uint32_t ownPid,
                                            std::uint32_t ownUid) {
    for (const auto& inhibitor : inhibitors) {
        // "block" counts whoever holds it, while "block-weak" counts only when another user holds
        // it; "delay" and any other mode never count.
        const bool blocks = inhibitor.mode == QLatin1String("block") ||
                            (inhibitor.mode == QLatin1String("block-weak") && inhibitor.uid != ownUid);
        // `what` is a colon-separated list, so "sleep:shutdown" matches and "sleep" does not;
        // locks under this process's own pid are skipped, and the first match in list order is
        // returned.
        if (blocks && inhibitor.pid != ownPid && inhibitor.what.split(u':').contains(QLatin1String("shutdown"))) {
            return inhibitor;
        }
    }
    return std::nullopt;
}

void findShutdownHold(const QDBusConnection& systemBus, int timeoutMs, QObject* context,
                      std::function<void(ShutdownHoldLookup)> done) {
    const auto list = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("ListInhibitors"));
    callForReboot(systemBus, list, timeoutMs, context,
                  [done = std::move(done)](std::expected<QDBusMessage, RebootRefusal> reply) {
                      if (!reply) {
                          done(std::unexpected(reply.error()));
                          return;
                      }
                      // The expected shape is an array of (what, who, why, mode, uid, pid); any
                      // other reply is reported as a bus error instead of being decoded.
                      if (reply->signature() != QLatin1String("a(ssssuu)")) {
                          done(std::unexpected(RebootRefusal{RebootRefusal::Kind::busError, QString(),
                                                             QStringLiteral("no list of locks")}));
                          return;
                      }
                      // The pid and uid are read when the reply arrives, in the context's thread.
                      done(shutdownHold(logindInhibitorsIn(*reply),
                                        static_cast<std::uint32_t>(QCoreApplication::applicationPid()),
                                        static_cast<std::uint32_t>(::getuid())));
                  });
}

} // namespace tolvenmark
