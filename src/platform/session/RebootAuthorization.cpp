#include "platform/session/RebootAuthorization.h"

#include "support/Log.h"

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

// Outright unless a password prompt could still change it.
RebootRefusal refusalOf(const char* action, bool promptMayFollow) {
    RebootRefusal refusal{RebootRefusal::Kind::notPermitted, QString::fromLatin1(action),
                          QStringLiteral("not authorized")};
    refusal.outright = !promptMayFollow;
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
    ask(action, m_prompts, [this, action](const CheckAnswer& answer) {
        if (!answer) {
            // polkit itself failed or took too long: nothing says the restart is allowed.
            RebootRefusal refusal = answer.error();
            if (refusal.kind == RebootRefusal::Kind::notPermitted) {
                refusal.kind = RebootRefusal::Kind::busError;
            }
            finish(std::unexpected(std::move(refusal)));
        } else if (answer->authorized || (!m_prompts && answer->challenge)) {
            checkNext();
        } else if (m_prompts && !answer->challenge && !answer->dismissed) {
            askAgain(action);
        } else {
            finish(std::unexpected(refusalOf(action, answer->challenge || answer->dismissed)));
        }
    });
}

// polkit answers a prompt that ended without the password as it answers an action it never grants: the user may
// have cancelled it in an agent that does not report it, or mistyped the password. Asked again without a prompt,
// it says whether a prompt would follow.
void RebootAuthorization::askAgain(const char* action) {
    ask(action, false, [this, action](const CheckAnswer& again) {
        if (!again) {
            qCInfo(logRestart, "polkit refused %s after its prompt, and did not say whether another may follow: %s",
                   action, qUtf8Printable(again.error().errorName));
        } else {
            qCInfo(logRestart, "polkit refused %s after its prompt; %s", action,
                   again->authorized || again->challenge ? "another prompt may follow" : "no prompt can change it");
        }
        // Unanswered, nothing says the no is final.
        finish(std::unexpected(refusalOf(action, !again || again->authorized || again->challenge)));
    });
}

void RebootAuthorization::ask(const char* action, bool prompts, std::function<void(const CheckAnswer&)> answered) {
    m_openCheck = newCancellationId();
    callForReboot(
        m_bus, checkCall(m_bus, action, prompts, m_openCheck), prompts ? m_promptTimeoutMs : m_lookupTimeoutMs, m_calls,
        [this, calls = m_calls, answered = std::move(answered)](std::expected<QDBusMessage, RebootRefusal> reply) {
            if (calls != m_calls) {
                return;
            }
            // Past its bound the check may still show its dialog: withdraw it. An answer, even an error,
            // closed it.
            if (!reply && isTimeout(reply.error())) {
                withdraw(false);
            }
            m_openCheck.clear();
            if (reply) {
                answered(answerOf(*reply));
            } else {
                answered(std::unexpected(reply.error()));
            }
        });
}

RebootAuthorization::Answer RebootAuthorization::answerOf(const QDBusMessage& reply) {
    if (reply.arguments().isEmpty()) {
        return {};
    }
    const auto result = reply.arguments().constFirst().value<QDBusArgument>();
    if (result.currentType() != QDBusArgument::StructureType) {
        return {};
    }
    Answer read;
    QMap<QString, QString> details;
    result.beginStructure();
    result >> read.authorized >> read.challenge >> details;
    result.endStructure();
    read.dismissed = details.value(QStringLiteral("polkit.dismissed")) == QLatin1String("true");
    return read;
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
