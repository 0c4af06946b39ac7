#include "platform/session/RebootAuthorization.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QMap>
#include <unistd.h>

namespace tolvenmark {

namespace {

// Whether logind lists a session of a user other than this one; none when it cannot tell.
bool listsOtherUsers(const QDBusMessage& reply) {
    if (reply.arguments().isEmpty()) {
        return false;
    }
    const auto sessions = reply.arguments().constFirst().value<QDBusArgument>();
    if (sessions.currentType() != QDBusArgument::ArrayType) {
        return false;
    }
    bool others = false;
    sessions.beginArray();
    while (!sessions.atEnd()) {
        QString id;
        uint uid = 0;
        QString user;
        QString seat;
        QDBusObjectPath path;
        sessions.beginStructure();
        sessions >> id >> uid >> user >> seat >> path;
        sessions.endStructure();
        others = others || uid != ::getuid();
    }
    sessions.endArray();
    return others;
}

QDBusMessage checkCall(const QDBusConnection& systemBus, const char* action) {
    auto call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.PolicyKit1"), QStringLiteral("/org/freedesktop/PolicyKit1/Authority"),
        QStringLiteral("org.freedesktop.PolicyKit1.Authority"), QStringLiteral("CheckAuthorization"));
    // The subject is this connection, as logind will name the caller of Reboot: an authorization the user
    // gives now is the one logind then finds.
    QDBusArgument subject;
    subject.beginStructure();
    subject << QStringLiteral("system-bus-name");
    subject.beginMap(QMetaType::fromType<QString>(), QMetaType::fromType<QDBusVariant>());
    subject.beginMapEntry();
    subject << QStringLiteral("name") << QDBusVariant(systemBus.baseService());
    subject.endMapEntry();
    subject.endMap();
    subject.endStructure();
    QDBusArgument details;
    details.beginMap(QMetaType::fromType<QString>(), QMetaType::fromType<QString>());
    details.endMap();
    constexpr uint allowUserInteraction = 1;
    call << QVariant::fromValue(subject) << QString::fromLatin1(action) << QVariant::fromValue(details)
         << allowUserInteraction << QString();
    return call;
}

bool isAuthorized(const QDBusMessage& reply) {
    if (reply.arguments().isEmpty()) {
        return false;
    }
    const auto result = reply.arguments().constFirst().value<QDBusArgument>();
    if (result.currentType() != QDBusArgument::StructureType) {
        return false;
    }
    bool authorized = false;
    bool challenge = false;
    QMap<QString, QString> details;
    result.beginStructure();
    result >> authorized >> challenge >> details;
    result.endStructure();
    return authorized;
}

void check(const QDBusConnection& systemBus, const char* action, int promptTimeoutMs, QObject* context,
           std::function<void(std::expected<void, RebootRefusal>)> done) {
    callForReboot(
        systemBus, checkCall(systemBus, action), promptTimeoutMs, context,
        [done = std::move(done), action](std::expected<QDBusMessage, RebootRefusal> reply) {
            if (!reply) {
                // polkit itself failed: nothing says the restart is allowed.
                RebootRefusal refusal = reply.error();
                if (refusal.kind == RebootRefusal::Kind::notPermitted) {
                    refusal.kind = RebootRefusal::Kind::busError;
                }
                done(std::unexpected(refusal));
            } else if (isAuthorized(*reply)) {
                done({});
            } else {
                done(std::unexpected(RebootRefusal{RebootRefusal::Kind::notPermitted, QString::fromLatin1(action),
                                                   QStringLiteral("not authorized")}));
            }
        });
}

} // namespace

void authorizeReboot(const QDBusConnection& systemBus, int lookupTimeoutMs, int promptTimeoutMs, QObject* context,
                     std::function<void(std::expected<void, RebootRefusal>)> done) {
    const auto list = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("ListSessions"));
    callForReboot(systemBus, list, lookupTimeoutMs, context,
                  [bus = systemBus, promptTimeoutMs, context,
                   done = std::move(done)](std::expected<QDBusMessage, RebootRefusal> sessions) mutable {
                      const bool others = sessions && listsOtherUsers(*sessions);
                      check(bus, others ? rebootMultipleSessionsAction : rebootAction, promptTimeoutMs, context,
                            std::move(done));
                  });
}

} // namespace tolvenmark
