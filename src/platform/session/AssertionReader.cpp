/*
 * Collects power inhibitors from logind on the system bus and from the GNOME session manager on
 * the session bus, and files them by process. Both listings are requested before either is
 * awaited, so their waits overlap. Each GNOME inhibitor needs three more calls, all of which are
 * sent before any reply is read. A reply that is an error, times out or carries another signature
 * counts as no answer, which yields no inhibitors from that source rather than a failure.
 */
#include "platform/session/AssertionReader.h"

#include "platform/proc/ProcDirectory.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>

namespace tolvenmark {

namespace {

const QString gnomeSession = QStringLiteral("org.gnome.SessionManager");
const QString gnomeInhibitor = QStringLiteral("org.gnome.SessionManager.Inhibitor");

QDBusPendingCall ask(const QDBusConnection& bus, const QString& service, const QString& path, const QString& interface,
                     const QString& method, std::chrono::milliseconds timeout) {
    return bus.asyncCall(QDBusMessage::createMethodCall(service, path, interface, method),
                         static_cast<int>(timeout.count()));
}

// The reply when it came in time with the expected signature.
std::optional<QDBusMessage> answer(QDBusPendingCall& call, QLatin1String signature) {
    // Blocks until the reply or the call's timeout; a timed-out or failed call leaves an error
    // message as its reply, which the type test below rejects.
    call.waitForFinished();
    const QDBusMessage reply = call.reply();
    if (reply.type() != QDBusMessage::ReplyMessage || reply.signature() != signature || reply.arguments().size() != 1) {
        return std::nullopt;
    }
    return reply;
}

std::vector<LogindInhibitor> logindInhibitors(QDBusPendingCall& call) {
    const auto reply = answer(call, QLatin1String("a(ssssuu)"));
    return reply ? logindInhibitorsIn(*reply) : std::vector<LogindInhibitor>{};
}

std::vector<SessionInhibitor> sessionInhibitors(const AssertionSources& sources, QDBusPendingCall& listing) {
    std::vector<SessionInhibitor> inhibitors;
    const auto reply = answer(listing, QLatin1String("ao"));
    if (!reply) {
        return inhibitors;
    }
    QList<QDBusObjectPath> paths;
    reply->arguments().constFirst().value<QDBusArgument>() >> paths;
    struct Asked {
        QDBusPendingCall appId, reason, flags;
    };
    std::vector<Asked> asked;
    // All three property calls for every inhibitor are sent before any is awaited, so N inhibitors
    // cost about one round of waiting instead of 3N.
    for (const auto& path : paths) {
        const auto call = [&](const QString& method) {
            return ask(sources.sessionBus, gnomeSession, path.path(), gnomeInhibitor, method, sources.timeout);
        };
        asked.push_back(
            {call(QStringLiteral("GetAppId")), call(QStringLiteral("GetReason")), call(QStringLiteral("GetFlags"))});
    }
    for (auto& one : asked) {
        const auto appId = answer(one.appId, QLatin1String("s"));
        const auto reason = answer(one.reason, QLatin1String("s"));
        const auto flags = answer(one.flags, QLatin1String("u"));
        // An inhibitor with any property unanswered is left out, not filled with blanks.
        if (appId && reason && flags) {
            inhibitors.push_back({appId->arguments().constFirst().toString(),
                                  reason->arguments().constFirst().toString(),
                                  flags->arguments().constFirst().toUInt()});
        }
    }
    return inhibitors;
}

} // namespace

std::vector<LogindInhibitor> logindInhibitorsIn(const QDBusMessage& reply) {
    std::vector<LogindInhibitor> inhibitors;
    // Checked here as well because the function can be called directly with any message; on a
    // mismatch it returns an empty list.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.signature() != QLatin1String("a(ssssuu)")) {
        return inhibitors;
    }
    const auto list = reply.arguments().constFirst().value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
        LogindInhibitor inhibitor;
        list.beginStructure();
        // Fields come in the order of logind's ListInhibitors tuple: what, who, why, mode, then
        // uid and pid.
        list >> inhibitor.what >> inhibitor.who >> inhibitor.why >> inhibitor.mode >> inhibitor.uid >> inhibitor.pid;
        list.endStructure();
        inhibitors.push_back(std::move(inhibitor));
    }
    list.endArray();
    return inhibitors;
}

AssertionsByProcess readAssertionsByProcess(const AssertionSources& sources) {
    QDBusPendingCall logind =
        ask(sources.systemBus, QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
            QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("ListInhibitors"), sources.timeout);
    QDBusPendingCall session = ask(sources.sessionBus, gnomeSession, QStringLiteral("/org/gnome/SessionManager"),
                                   gnomeSession, QStringLiteral("GetInhibitors"), sources.timeout);

    AssertionsByProcess assertions;
    auto proc = ProcDirectory::open(sources.root);
    ReadBuffer buffer(4096);
    // Each inhibitor's pid is turned into its command name from /proc; when /proc cannot be
    // opened, or the process has gone, no name is given. One buffer serves every lookup.
    addLogindInhibitors(assertions, logindInhibitors(logind), [&](std::int32_t pid) -> std::optional<std::string> {
        if (!proc) {
            return std::nullopt;
        }
        auto stat = proc->stat(pid, buffer);
        return stat ? std::optional(std::move(stat->comm)) : std::nullopt;
    });
    addSessionInhibitors(assertions, sessionInhibitors(sources, session));
    return assertions;
}

} // namespace tolvenmark
