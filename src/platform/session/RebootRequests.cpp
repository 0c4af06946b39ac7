#include "platform/session/RebootRequests.h"

#include "platform/session/SourceState.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QDBusReply>
#include <array>

namespace tolvenmark {

namespace {

struct ManagerCall {
    SessionManager manager;
    const char* service;
    const char* path;
    const char* interface;
    const char* method;
};

constexpr std::array managerCalls{
    ManagerCall{SessionManager::gnome, "org.gnome.SessionManager", "/org/gnome/SessionManager",
                "org.gnome.SessionManager", "Reboot"},
    ManagerCall{SessionManager::kde, "org.kde.Shutdown", "/Shutdown", "org.kde.Shutdown", "logoutAndReboot"},
    ManagerCall{SessionManager::xfce, "org.xfce.SessionManager", "/org/xfce/SessionManager", "org.xfce.Session.Manager",
                "Restart"},
};

const QString logind = QStringLiteral("org.freedesktop.login1");
const QString logindPath = QStringLiteral("/org/freedesktop/login1");
const QString logindManager = QStringLiteral("org.freedesktop.login1.Manager");

RebootRefusal refusalFor(const QDBusError& error) {
    const QString errorName = error.name();
    RebootRefusal refusal{RebootRefusal::Kind::busError, errorName, error.message()};
    if (errorName == QLatin1String("org.freedesktop.DBus.Error.AccessDenied") ||
        errorName == QLatin1String("org.freedesktop.DBus.Error.InteractiveAuthorizationRequired")) {
        refusal.kind = RebootRefusal::Kind::notPermitted;
    } else if (meansServiceAbsent(error)) {
        refusal.kind = RebootRefusal::Kind::unavailable;
    }
    return refusal;
}

std::expected<QDBusMessage, RebootRefusal> callBlocking(const QDBusConnection& bus, QDBusMessage call, int timeoutMs) {
    if (!bus.isConnected()) {
        return std::unexpected(RebootRefusal{RebootRefusal::Kind::unavailable, QString(), bus.lastError().message()});
    }
    call.setAutoStartService(false);
    const QDBusMessage reply = bus.call(call, QDBus::Block, timeoutMs);
    if (reply.type() == QDBusMessage::ErrorMessage) {
        return std::unexpected(refusalFor(QDBusError(reply)));
    }
    return reply;
}

const ManagerCall& callOf(SessionManager manager) {
    for (const auto& call : managerCalls) {
        if (call.manager == manager) {
            return call;
        }
    }
    return managerCalls.front();
}

} // namespace

std::string_view name(SessionManager manager) {
    switch (manager) {
    case SessionManager::gnome:
        return "gnome";
    case SessionManager::kde:
        return "kde";
    case SessionManager::xfce:
        return "xfce";
    }
    return "gnome";
}

std::optional<SessionManager> findSessionManager(const QDBusConnection& sessionBus, int timeoutMs) {
    for (const auto& candidate : managerCalls) {
        auto ask = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
        ask << QString::fromLatin1(candidate.service);
        const auto reply = callBlocking(sessionBus, ask, timeoutMs);
        if (reply && !reply->arguments().isEmpty() && reply->arguments().constFirst().toBool()) {
            return candidate.manager;
        }
    }
    return std::nullopt;
}

std::expected<void, RebootRefusal> rebootThroughSessionManager(const QDBusConnection& sessionBus,
                                                               SessionManager manager, bool allowSave, int timeoutMs) {
    const ManagerCall& target = callOf(manager);
    auto call =
        QDBusMessage::createMethodCall(QString::fromLatin1(target.service), QString::fromLatin1(target.path),
                                       QString::fromLatin1(target.interface), QString::fromLatin1(target.method));
    if (manager == SessionManager::xfce) {
        call << allowSave;
    }
    const auto reply = callBlocking(sessionBus, call, timeoutMs);
    if (!reply) {
        return std::unexpected(reply.error());
    }
    return {};
}

std::expected<RebootAbility, RebootRefusal> logindCanReboot(const QDBusConnection& systemBus, int timeoutMs) {
    const auto reply = callBlocking(
        systemBus, QDBusMessage::createMethodCall(logind, logindPath, logindManager, QStringLiteral("CanReboot")),
        timeoutMs);
    if (!reply) {
        return std::unexpected(reply.error());
    }
    const QString answer = reply->arguments().isEmpty() ? QString() : reply->arguments().constFirst().toString();
    if (answer == QLatin1String("yes")) {
        return RebootAbility::yes;
    }
    if (answer == QLatin1String("challenge")) {
        return RebootAbility::challenge;
    }
    if (answer == QLatin1String("no")) {
        return RebootAbility::no;
    }
    return RebootAbility::na;
}

std::expected<void, RebootRefusal> logindReboot(const QDBusConnection& systemBus, int timeoutMs) {
    auto call = QDBusMessage::createMethodCall(logind, logindPath, logindManager, QStringLiteral("Reboot"));
    call << true;
    // Lets polkit ask for a password (the method's own flag says the same for older logind).
    call.setInteractiveAuthorizationAllowed(true);
    const auto reply = callBlocking(systemBus, call, timeoutMs);
    if (!reply) {
        return std::unexpected(reply.error());
    }
    return {};
}

} // namespace tolvenmark
