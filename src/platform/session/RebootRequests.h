#pragma once

#include <QDBusConnection>
#include <QString>
#include <expected>
#include <optional>
#include <string_view>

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
};

// The desktop session managers that restart the machine after asking every app to end its session, so that
// apps may still ask to save.
enum class SessionManager {
    gnome, // org.gnome.SessionManager.Reboot: its end-session dialog
    kde,   // org.kde.Shutdown.logoutAndReboot
    xfce,  // org.xfce.SessionManager.Restart(allow_save)
};

std::string_view name(SessionManager manager);

// The first session manager that has its name on the bus. Blocking, each call bounded by `timeoutMs`: for a
// worker thread.
std::optional<SessionManager> findSessionManager(const QDBusConnection& sessionBus, int timeoutMs);

// Asks it to restart; `allowSave` is Xfce's (the others save the session as their settings say). Blocking:
// the manager may wait for the user before it answers.
std::expected<void, RebootRefusal> rebootThroughSessionManager(const QDBusConnection& sessionBus,
                                                               SessionManager manager, bool allowSave, int timeoutMs);

// logind's CanReboot: "yes", "challenge" (allowed after a password prompt), "no", "na" (not supported here).
enum class RebootAbility { yes, challenge, no, na };

std::expected<RebootAbility, RebootRefusal> logindCanReboot(const QDBusConnection& systemBus, int timeoutMs);

// logind's Reboot(interactive = true): polkit may prompt for a password, so the timeout is minutes. logind
// ends the session at once, without asking apps to save.
std::expected<void, RebootRefusal> logindReboot(const QDBusConnection& systemBus, int timeoutMs);

} // namespace tolvenmark
