#include "platform/session/RebootAuthorization.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QMap>
#include <unistd.h>

namespace tolvenmark {

namespace {

const QString polkit = QStringLiteral("org.freedesktop.PolicyKit1");
const QString authorityPath = QStringLiteral("/org/freedesktop/PolicyKit1/Authority");
const QString authority = QStringLiteral("org.freedesktop.PolicyKit1.Authority");
// How long quitting waits for polkit to take a withdrawal.
constexpr int withdrawTimeoutMs = 1000;

// Unique among this process's checks, as polkit wants them per caller.
QString newCancellationId() {
    static std::uint64_t made = 0;
    return QStringLiteral("tolvenmark-reboot-%1-%2").arg(QCoreApplication::applicationPid()).arg(++made);
}

bool isTimeout(const RebootRefusal& refusal) {
    return refusal.errorName == QLatin1String("org.freedesktop.DBus.Error.NoReply") ||
           refusal.errorName == QLatin1String("org.freedesktop.DBus.Error.Timeout") ||
           refusal.errorName == QLatin1String("org.freedesktop.DBus.Error.TimedOut");
}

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

QDBusMessage checkCall(const QDBusConnection& systemBus, const char* action, bool prompts,
                       const QString& cancellationId) {
    auto call = QDBusMessage::createMethodCall(polkit, authorityPath, authority, QStringLiteral("CheckAuthorization"));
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
    const uint allowUserInteraction = prompts ? 1 : 0;
    call << QVariant::fromValue(subject) << QString::fromLatin1(action) << QVariant::fromValue(details)
         << allowUserInteraction << cancellationId;
    return call;
}

// Whether polkit authorized the check, or would after a password (its "challenge"), and whether the user
// dismissed the prompt it showed.
struct CheckResult {
    bool authorized = false;
    bool challenge = false;
    bool dismissed = false;
};

CheckResult checkResult(const QDBusMessage& reply) {
    if (reply.arguments().isEmpty()) {
        return {};
    }
    const auto result = reply.arguments().constFirst().value<QDBusArgument>();
    if (result.currentType() != QDBusArgument::StructureType) {
        return {};
    }
    CheckResult read;
    QMap<QString, QString> details;
    result.beginStructure();
    result >> read.authorized >> read.challenge >> details;
    result.endStructure();
    read.dismissed = details.value(QStringLiteral("polkit.dismissed")) == QLatin1String("true");
    return read;
}

// Outright unless polkit wanted a prompt it could not show (a challenge) or the user dismissed the one it showed.
RebootRefusal refusalOf(const char* action, const CheckResult& result) {
    RebootRefusal refusal{RebootRefusal::Kind::notPermitted, QString::fromLatin1(action),
                          QStringLiteral("not authorized")};
    refusal.outright = !result.challenge && !result.dismissed;
    return refusal;
}

} // namespace

std::vector<const char*> rebootActions(bool otherUsers, bool pastInhibitor) {
    std::vector<const char*> actions;
    if (otherUsers) {
        actions.push_back(rebootMultipleSessionsAction);
    }
    if (pastInhibitor) {
        actions.push_back(rebootIgnoreInhibitAction);
    }
    if (actions.empty()) {
        actions.push_back(rebootAction);
    }
    return actions;
}

RebootAuthorization::RebootAuthorization(QDBusConnection systemBus, int lookupTimeoutMs, int promptTimeoutMs,
                                         QObject* parent)
    : QObject(parent), m_bus(std::move(systemBus)), m_lookupTimeoutMs(lookupTimeoutMs),
      m_promptTimeoutMs(promptTimeoutMs) {}

RebootAuthorization::~RebootAuthorization() {
    withdraw(true);
}

void RebootAuthorization::authorize(bool pastInhibitor, std::function<void(std::expected<void, RebootRefusal>)> done) {
    start(pastInhibitor, true, std::move(done));
}

void RebootAuthorization::findRefused(bool pastInhibitor,
                                      std::function<void(std::expected<void, RebootRefusal>)> done) {
    start(pastInhibitor, false, std::move(done));
}

void RebootAuthorization::start(bool pastInhibitor, bool prompts,
                                std::function<void(std::expected<void, RebootRefusal>)> done) {
    cancel();
    m_prompts = prompts;
    m_done = std::move(done);
    m_calls = new QObject(this);
    const auto list = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("ListSessions"));
    callForReboot(m_bus, list, m_lookupTimeoutMs, m_calls,
                  [this, pastInhibitor, calls = m_calls](std::expected<QDBusMessage, RebootRefusal> sessions) {
                      if (calls != m_calls) {
                          return;
                      }
                      m_actions = rebootActions(sessions && listsOtherUsers(*sessions), pastInhibitor);
                      checkNext();
                  });
}

void RebootAuthorization::cancel() {
    withdraw(false);
    // Later, as this may be one of its answers: an answer still queued is dropped by the check on `calls`.
    if (m_calls != nullptr) {
        m_calls->deleteLater();
        m_calls = nullptr;
    }
    m_done = {};
    m_actions.clear();
}

void RebootAuthorization::checkNext() {
    if (m_actions.empty()) {
        finish({});
        return;
    }
    const char* action = m_actions.front();
    m_actions.erase(m_actions.begin());
    m_openCheck = newCancellationId();
    callForReboot(m_bus, checkCall(m_bus, action, m_prompts, m_openCheck),
                  m_prompts ? m_promptTimeoutMs : m_lookupTimeoutMs, m_calls,
                  [this, action, calls = m_calls](std::expected<QDBusMessage, RebootRefusal> reply) {
                      if (calls != m_calls) {
                          return;
                      }
                      if (!reply) {
                          checkFailed(reply.error());
                          return;
                      }
                      m_openCheck.clear();
                      const CheckResult result = checkResult(*reply);
                      if (result.authorized || (!m_prompts && result.challenge)) {
                          checkNext();
                      } else {
                          finish(std::unexpected(refusalOf(action, result)));
                      }
                  });
}

void RebootAuthorization::checkFailed(RebootRefusal refusal) {
    // Past its bound the check may still show its dialog: withdraw it. An answer, even an error, closed it.
    if (isTimeout(refusal)) {
        withdraw(false);
    }
    m_openCheck.clear();
    // polkit itself failed or took too long: nothing says the restart is allowed.
    if (refusal.kind == RebootRefusal::Kind::notPermitted) {
        refusal.kind = RebootRefusal::Kind::busError;
    }
    finish(std::unexpected(std::move(refusal)));
}

void RebootAuthorization::finish(std::expected<void, RebootRefusal> result) {
    m_actions.clear();
    if (auto done = std::exchange(m_done, {})) {
        done(std::move(result));
    }
}

void RebootAuthorization::withdraw(bool waitForPolkit) {
    if (m_openCheck.isEmpty()) {
        return;
    }
    auto call =
        QDBusMessage::createMethodCall(polkit, authorityPath, authority, QStringLiteral("CancelCheckAuthorization"));
    call << std::exchange(m_openCheck, QString());
    call.setAutoStartService(false);
    if (waitForPolkit) {
        m_bus.call(call, QDBus::Block, withdrawTimeoutMs);
    } else {
        m_bus.send(call);
    }
}

} // namespace tolvenmark
