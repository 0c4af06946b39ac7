/*
 * Helpers shared by the session sources: state names for log lines, a test that sorts D-Bus errors
 * into "the service is not there" and every other failure, and a one-line description of an error.
 */
#include "platform/session/SourceState.h"

#include <QDBusError>

namespace tolvenmark {

std::string_view name(SourceState state) {
    switch (state) {
    case SourceState::checking:
        return "checking";
    case SourceState::available:
        return "available";
    case SourceState::unavailable:
        return "unavailable";
    }
    return "unavailable";
}

// Only these Qt types and the two named errors mean absence; timeouts, access denials and all
// other errors return false, so a caller can treat them as a service that is present but did not
// answer.
bool meansServiceAbsent(const QDBusError& error) {
    switch (error.type()) {
    case QDBusError::ServiceUnknown:
    case QDBusError::NoServer:
    case QDBusError::Disconnected:
    case QDBusError::UnknownObject:
    case QDBusError::UnknownInterface:
    case QDBusError::UnknownMethod:
        return true;
    default:
        break;
    }
    // Errors Qt has no type for: no owner, or bus activation that could not start the service.
    const QString errorName = error.name();
    // The "Spawn." prefix covers every kind of failed service start at once.
    return errorName == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner") ||
           errorName.startsWith(QLatin1String("org.freedesktop.DBus.Error.Spawn."));
}

QString describe(const QDBusError& error) {
    return error.name() + QStringLiteral(": ") + error.message();
}

} // namespace tolvenmark
