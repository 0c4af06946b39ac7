#include "fakes/SessionManagerMock.h"

#include "fakes/PrivateBus.h"

namespace tolvenmark::testing {

DBusMock* startSessionManager(PrivateBus& bus) {
    // The template lies beside this file; not found through __FILE__, which a compiler cache may make relative.
    return bus.startTemplate(QStringLiteral(TOLVENMARK_FAKES_DIR "/gnome_session_manager.py"),
                             QStringLiteral("org.gnome.SessionManager"), QStringLiteral("/org/gnome/SessionManager"));
}

bool addSessionInhibitor(const DBusMock& sessionManager, const QString& appId, const QString& reason,
                         std::uint32_t flags) {
    const QDBusMessage reply = sessionManager.control(QStringLiteral("AddInhibitor"), {appId, reason, flags});
    return reply.type() == QDBusMessage::ReplyMessage;
}

} // namespace tolvenmark::testing
