/*
 * Sends the D-Bus calls a restart needs, each one asynchronous and answered once. The session
 * manager is found by listing the session bus's names and introspecting each known owner, and a
 * restart is asked of that manager or of logind. Every call goes through callForReboot, which
 * stops D-Bus from auto-starting a service, answers on the thread of `context`, and turns D-Bus
 * errors into RebootRefusal kinds. findSessionManager hands the owned names to probeManagers,
 * which goes through them one at a time. logindRebootPastInhibitors falls back to logindReboot
 * when logind does not know RebootWithFlags.
 */
#include "platform/session/RebootRequests.h"

#include "platform/session/SourceState.h"

#include <QDBusError>
#include <QDBusPendingCallWatcher>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QXmlStreamReader>
#include <algorithm>
#include <memory>

namespace tolvenmark {

namespace {

// One row of the lookup table: the manager, and the service, object path, interface and method
// called to restart through it. The gnome and mate rows share the same service, path and
// interface.
struct ManagerCall {
    SessionManager manager;
    const char* service;
    const char* path;
    const char* interface;
    const char* method;
};

// In the order they are looked for. MATE's manager takes GNOME's name but has no Reboot; its RequestReboot
// ends the session as Reboot does, without the dialog.
constexpr std::array managerCalls{
    ManagerCall{SessionManager::gnome, "org.gnome.SessionManager", "/org/gnome/SessionManager",
                "org.gnome.SessionManager", "Reboot"},
    ManagerCall{SessionManager::mate, "org.gnome.SessionManager", "/org/gnome/SessionManager",
                "org.gnome.SessionManager", "RequestReboot"},
    ManagerCall{SessionManager::kde, "org.kde.Shutdown", "/Shutdown", "org.kde.Shutdown", "logoutAndReboot"},
    ManagerCall{SessionManager::xfce, "org.xfce.SessionManager", "/org/xfce/SessionManager", "org.xfce.Session.Manager",
                "Restart"},
};

// logind's well-known name, object path and manager interface on the system bus, shared by the
// three logind calls below.
const QString logind = QStringLiteral("org.freedesktop.login1");
const QString logindPath = QStringLiteral("/org/freedesktop/login1");
const QString logindManager = QStringLiteral("org.freedesktop.login1.Manager");

// Starts as busError with the error's name and message. AccessDenied and
// InteractiveAuthorizationRequired become notPermitted, and an error meansServiceAbsent accepts
// becomes unavailable. `outright` is left false.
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

// Linear search of managerCalls. Every enumerator has a row, so the fallback to the first (GNOME)
// row is reached only for a value outside the enum.
const ManagerCall& callOf(SessionManager manager) {
    for (const auto& call : managerCalls) {
        if (call.manager == manager) {
            return call;
        }
    }
    return managerCalls.front();
}

// Of the managers that may own `service`, the first whose method its owner offers; none when it offers none.
// Asks the owner the next candidate when it offers none, so a name held by something else hides nothing.
void probeManagers(const QDBusConnection& bus, QStringList owned, int timeoutMs, QObject* context,
                   std::function<void(SessionManagerLookup)> done) {
    // The answer is deferred even when it is known at once, so `done` never runs inside the
    // caller's call. If `context` is gone by the next turn of the loop, `done` is not called at
    // all.
    if (owned.isEmpty()) {
        QTimer::singleShot(0, context, [done = std::move(done)] { done(std::nullopt); });
        return;
    }
    // Each step consumes one name, so the recursion ends once the list is empty.
    const QString service = owned.takeFirst();
    // The first row with this service supplies the path and interface. For GNOME's name that is
    // the gnome row, whose object MATE shares, so one introspection serves both rows.
    const auto* first = std::ranges::find_if(
        managerCalls, [&service](const ManagerCall& call) { return service == QLatin1String(call.service); });
    // A name that no row lists is skipped without a call.
    if (first == managerCalls.end()) {
        probeManagers(bus, std::move(owned), timeoutMs, context, std::move(done));
        return;
    }
    const auto introspect = QDBusMessage::createMethodCall(service, QString::fromLatin1(first->path),
                                                           QStringLiteral("org.freedesktop.DBus.Introspectable"),
                                                           QStringLiteral("Introspect"));
    callForReboot(
        bus, introspect, timeoutMs, context,
        [bus, owned, timeoutMs, context, service, interface = QString::fromLatin1(first->interface),
         done = std::move(done)](std::expected<QDBusMessage, RebootRefusal> reply) mutable {
            // An unavailable owner (gone since the list was taken) counts as offering nothing. Any
            // other error ends the whole lookup with that refusal, so no later name is tried.
            if (!reply && reply.error().kind != RebootRefusal::Kind::unavailable) {
                done(std::unexpected(reply.error()));
                return;
            }
            // An owner without the manager's object, or gone since the list, offers nothing.
            const QString xml =
                reply && !reply->arguments().isEmpty() ? reply->arguments().constFirst().toString() : QString();
            // A failed reply yields an empty list, not nullopt, so only XML that fails to parse
            // reaches the error below.
            const auto methods = reply ? introspectedMethods(xml, interface) : QStringList();
            if (!methods) {
                done(std::unexpected(RebootRefusal{RebootRefusal::Kind::busError, QString(),
                                                   QStringLiteral("%1 describes itself in no XML").arg(service)}));
                return;
            }
            // Rows are scanned in table order among those with this service. Example: GNOME's name
            // owned by something that offers only RequestReboot fails the gnome row (Reboot) and
            // matches mate.
            for (const auto& call : managerCalls) {
                if (service == QLatin1String(call.service) && methods->contains(QLatin1String(call.method))) {
                    done(call.manager);
                    return;
                }
            }
            // The owner offers none of the methods, so the next owned name is probed with the same
            // timeout and callback.
            probeManagers(bus, std::move(owned), timeoutMs, context, std::move(done));
        });
}

// Passes on an answer that carries nothing but whether the call went through.
std::function<void(std::expected<QDBusMessage, RebootRefusal>)>
withoutReply(std::function<void(std::expected<void, RebootRefusal>)> done) {
    // The reply's arguments are dropped; only success or the refusal is passed on.
    return [done = std::move(done)](std::expected<QDBusMessage, RebootRefusal> reply) {
        if (!reply) {
            done(std::unexpected(reply.error()));
        } else {
            done({});
        }
    };
}

} // namespace

// The return after the switch covers values outside the enum, which no case matches.
std::string_view name(SessionManager manager) {
    switch (manager) {
    case SessionManager::gnome:
        return "gnome";
    case SessionManager::mate:
        return "mate";
    case SessionManager::kde:
        return "kde";
    case SessionManager::xfce:
        return "xfce";
    }
    return "gnome";
}

// Three names for four managers, because mate shares gnome's service. They are built once, on
// first use, in the table's lookup order.
const std::array<QString, 3>& sessionManagerNames() {
    static const std::array<QString, 3> names{QString::fromLatin1(callOf(SessionManager::gnome).service),
                                              QString::fromLatin1(callOf(SessionManager::kde).service),
                                              QString::fromLatin1(callOf(SessionManager::xfce).service)};
    return names;
}

// Counts the depth below the matching interface element. Example: for <interface name="X"><method
// name="Reboot"><arg/></method></interface>, the interface sets depth 1. The method goes to 2 and
// is recorded, and arg goes to 3 and is ignored. Each end tag steps back down, so methods of later
// interfaces are not taken.
std::optional<QStringList> introspectedMethods(const QString& xml, const QString& interface) {
    QXmlStreamReader reader(xml);
    QStringList methods;
    int depthInInterface = 0; // nested elements below the interface asked for
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (depthInInterface > 0) {
                ++depthInInterface;
                if (depthInInterface == 2 && reader.name() == QLatin1String("method")) {
                    methods.append(reader.attributes().value(QLatin1String("name")).toString());
                }
            } else if (reader.name() == QLatin1String("interface") &&
                       reader.attributes().value(QLatin1String("name")) == interface) {
                depthInInterface = 1;
            }
        } else if (token == QXmlStreamReader::EndElement && depthInInterface > 0) {
            --depthInInterface;
        }
    }
    // A parse error discards any methods collected before it.
    if (reader.hasError()) {
        return std::nullopt;
    }
    return methods;
}

void callForReboot(const QDBusConnection& bus, QDBusMessage call, int timeoutMs, QObject* context,
                   std::function<void(std::expected<QDBusMessage, RebootRefusal>)> done) {
    // A disconnected bus yields unavailable with the bus's last error message and an empty
    // errorName.
    if (!bus.isConnected()) {
        // Answered at the next turn of the loop all the same: callers never see their answer inside the call.
        QTimer::singleShot(0, context, [done = std::move(done), message = bus.lastError().message()] {
            done(std::unexpected(RebootRefusal{RebootRefusal::Kind::unavailable, QString(), message}));
        });
        return;
    }
    // Without auto-start, a call to a service that is not running fails instead of launching it.
    call.setAutoStartService(false);
    // The watcher is parented to `context`, so destroying `context` deletes the watcher and its
    // connection, and `done` is then never called. After the answer, deleteLater frees it.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, timeoutMs), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context, [watcher, done = std::move(done)] {
        watcher->deleteLater();
        const QDBusMessage reply = watcher->reply();
        if (reply.type() == QDBusMessage::ErrorMessage) {
            done(std::unexpected(refusalFor(QDBusError(reply))));
        } else {
            done(reply);
        }
    });
}

void findSessionManager(const QDBusConnection& sessionBus, int timeoutMs, QObject* context,
                        std::function<void(SessionManagerLookup)> done) {
    // A disconnected session bus is reported as no manager, not as a refusal.
    if (!sessionBus.isConnected()) {
        // No session bus, so no session manager: this is an answer, not a failed look.
        QTimer::singleShot(0, context, [done = std::move(done)] { done(std::nullopt); });
        return;
    }
    const auto list =
        QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                       QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ListNames"));
    callForReboot(sessionBus, list, timeoutMs, context,
                  [sessionBus, timeoutMs, context,
                   done = std::move(done)](std::expected<QDBusMessage, RebootRefusal> reply) mutable {
                      // A reply with no arguments is treated as a busError, since there is no list
                      // to search.
                      if (!reply || reply->arguments().isEmpty()) {
                          done(std::unexpected(reply ? RebootRefusal{RebootRefusal::Kind::busError, QString(),
                                                                     QStringLiteral("no list of names")}
                                                     : reply.error()));
                          return;
                      }
                      const QStringList names = reply->arguments().constFirst().toStringList();
                      QStringList owned;
                      // Iterating the known names, not the bus's list, keeps `owned` in lookup
                      // order.
                      for (const QString& candidate : sessionManagerNames()) {
                          if (names.contains(candidate)) {
                              owned.append(candidate);
                          }
                      }
                      probeManagers(sessionBus, std::move(owned), timeoutMs, context, std::move(done));
                  });
}

void rebootThroughSessionManager(const QDBusConnection& sessionBus, SessionManager manager, bool allowSave,
                                 int timeoutMs, QObject* context,
                                 std::function<void(std::expected<void, RebootRefusal>)> done) {
    const ManagerCall& target = callOf(manager);
    auto call =
        QDBusMessage::createMethodCall(QString::fromLatin1(target.service), QString::fromLatin1(target.path),
                                       QString::fromLatin1(target.interface), QString::fromLatin1(target.method));
    // Only Xfce's Restart takes an argument; the other methods are called without one.
    if (manager == SessionManager::xfce) {
        call << allowSave;
    }
    callForReboot(sessionBus, call, timeoutMs, context, withoutReply(std::move(done)));
}

void logindCanReboot(const QDBusConnection& systemBus, int timeoutMs, QObject* context,
                     std::function<void(std::expected<RebootAbility, RebootRefusal>)> done) {
    callForReboot(systemBus,
                  QDBusMessage::createMethodCall(logind, logindPath, logindManager, QStringLiteral("CanReboot")),
                  timeoutMs, context, [done = std::move(done)](std::expected<QDBusMessage, RebootRefusal> reply) {
                      if (!reply) {
                          done(std::unexpected(reply.error()));
                          return;
                      }
                      // Any word other than the three, including a reply without arguments, maps
                      // to na.
                      const QString answer =
                          reply->arguments().isEmpty() ? QString() : reply->arguments().constFirst().toString();
                      if (answer == QLatin1String("yes")) {
                          done(RebootAbility::yes);
                      } else if (answer == QLatin1String("challenge")) {
                          done(RebootAbility::challenge);
                      } else if (answer == QLatin1String("no")) {
                          done(RebootAbility::no);
                      } else {
                          done(RebootAbility::na);
                      }
                  });
}

void logindReboot(const QDBusConnection& systemBus, int timeoutMs, QObject* context,
                  std::function<void(std::expected<void, RebootRefusal>)> done) {
    auto call = QDBusMessage::createMethodCall(logind, logindPath, logindManager, QStringLiteral("Reboot"));
    // The argument is Reboot's `interactive` flag.
    call << true;
    // Lets polkit ask for a password (the method's own flag says the same for older logind).
    call.setInteractiveAuthorizationAllowed(true);
    callForReboot(systemBus, call, timeoutMs, context, withoutReply(std::move(done)));
}

void logindRebootPastInhibitors(const QDBusConnection& systemBus, int timeoutMs, QObject* context,
                                std::function<void(std::expected<void, RebootRefusal>)> done) {
    // Bit 4 is the SD_LOGIND_SKIP_INHIBITORS flag named in the header.
    constexpr quint64 skipInhibitors = quint64(1) << 4;
    auto call = QDBusMessage::createMethodCall(logind, logindPath, logindManager, QStringLiteral("RebootWithFlags"));
    call << skipInhibitors;
    call.setInteractiveAuthorizationAllowed(true);
    callForReboot(systemBus, call, timeoutMs, context,
                  [bus = systemBus, timeoutMs, context,
                   done = std::move(done)](std::expected<QDBusMessage, RebootRefusal> reply) mutable {
                      // A success leaves `unknown` empty and is passed through. Only UnknownMethod
                      // or InvalidArgs, the answers of an older logind, retry with Reboot(true)
                      // under the same timeout. Every other error is passed on as it came.
                      const QString unknown = reply ? QString() : reply.error().errorName;
                      if (unknown == QLatin1String("org.freedesktop.DBus.Error.UnknownMethod") ||
                          unknown == QLatin1String("org.freedesktop.DBus.Error.InvalidArgs")) {
                          logindReboot(bus, timeoutMs, context, std::move(done));
                      } else {
                          withoutReply(std::move(done))(std::move(reply));
                      }
                  });
}

} // namespace tolvenmark
