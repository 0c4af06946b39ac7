#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>
#include <QStringList>
#include <array>
#include <expected>
#include <functional>
#include <optional>
#include <string_view>

class QObject;

namespace tolvenmark {

// Why a restart request did not go out.
struct RebootRefusal {
    enum class Kind {
        notPermitted, // not allowed, or the user declined the password prompt
        unavailable,  // nothing on the bus can restart the machine
        busError,     // the call failed otherwise
    };

    Kind kind = Kind::busError;
    QString errorName; // the D-Bus error's name, when a call failed
    QString message;
    // With notPermitted: polkit said no without a password prompt that could change it.
    bool outright = false;

    bool operator==(const RebootRefusal&) const = default;
};

// The desktop session managers that restart the machine after asking every app to end its session, so that
// apps may still ask to save.
enum class SessionManager {
    gnome, // org.gnome.SessionManager.Reboot: its end-session dialog
    mate,  // the same name without Reboot: its RequestReboot, with no dialog
    kde,   // org.kde.Shutdown.logoutAndReboot
    xfce,  // org.xfce.SessionManager.Restart(allow_save)
};

std::string_view name(SessionManager manager);

// The well-known bus names of the managers, in the order they are looked for.
const std::array<QString, 3>& sessionManagerNames();

// The methods that an introspection document gives `interface`; none when the document is not XML.
std::optional<QStringList> introspectedMethods(const QString& xml, const QString& interface);

// Every call below is asynchronous, for the main thread: it answers once through `done`, on the thread of
// `context`, unless `context` is gone by then, and waits no longer than `timeoutMs`. Nothing blocks, so
// quitting never waits for an answer.

// A call of the restart's own: the reply, or the refusal that its error means (AccessDenied and a needed
// password prompt: not permitted; no such service: unavailable).
void callForReboot(const QDBusConnection& bus, QDBusMessage call, int timeoutMs, QObject* context,
                   std::function<void(std::expected<QDBusMessage, RebootRefusal>)> done);

// What a look for the session manager found: the first manager on the bus that offers its restart, none
// (also without a session bus), or why the bus could not tell (listing the names or introspecting the owner
// failed), which is no answer at all.
using SessionManagerLookup = std::expected<std::optional<SessionManager>, RebootRefusal>;

// One look, bounded by `timeoutMs` for each of its calls (the list of names, then each owner's introspection).
void findSessionManager(const QDBusConnection& sessionBus, int timeoutMs, QObject* context,
                        std::function<void(SessionManagerLookup)> done);

// Asks it to restart; `allowSave` is Xfce's (the others save the session as their settings say). The
// manager may wait for the user before it answers.
void rebootThroughSessionManager(const QDBusConnection& sessionBus, SessionManager manager, bool allowSave,
                                 int timeoutMs, QObject* context,
                                 std::function<void(std::expected<void, RebootRefusal>)> done);

// logind's CanReboot: "yes", "challenge" (allowed after a password prompt), "no", "na" (not supported here).
enum class RebootAbility { yes, challenge, no, na };

void logindCanReboot(const QDBusConnection& systemBus, int timeoutMs, QObject* context,
                     std::function<void(std::expected<RebootAbility, RebootRefusal>)> done);

// logind's Reboot(interactive = true). logind ends the session at once, without asking apps to save.
void logindReboot(const QDBusConnection& systemBus, int timeoutMs, QObject* context,
                  std::function<void(std::expected<void, RebootRefusal>)> done);

// The same past another process's block inhibitor, once polkit allowed it: RebootWithFlags with
// SD_LOGIND_SKIP_INHIBITORS, without which logind 257 and later refuse; an older logind, which knows neither
// the method nor the flag, takes Reboot(true) and checks the inhibitor with polkit itself.
void logindRebootPastInhibitors(const QDBusConnection& systemBus, int timeoutMs, QObject* context,
                                std::function<void(std::expected<void, RebootRefusal>)> done);

} // namespace tolvenmark
