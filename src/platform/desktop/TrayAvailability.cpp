/*
 * Combines the status notifier watch and the X11 tray selection into one availability flag,
 * re-evaluated whenever either source signals. Until settleKind fixes the tray kind, either tray
 * counts; after that, only the tray of the fixed kind counts. availabilityChanged fires only when
 * the flag changes. The constructor computes the starting value, without emitting unless it
 * differs from false.
 */
#include "platform/desktop/TrayAvailability.h"

#include "support/Log.h"

namespace tolvenmark {

std::string_view name(TrayKind kind) {
    return kind == TrayKind::statusNotifier ? "statusNotifier" : "xembed";
}

TrayAvailability::TrayAvailability(QDBusConnection sessionBus, QObject* parent)
    : QObject(parent), m_statusNotifier(std::move(sessionBus)) {
    connect(&m_statusNotifier, &StatusNotifierWatch::changed, this, &TrayAvailability::update);
    connect(&m_xembed, &X11TraySelection::ownerChanged, this, &TrayAvailability::update);
    update();
}

TrayKind TrayAvailability::settleKind() {
    if (!m_kind) {
        m_statusNotifier.readNow();
        // A watcher without a registered host still gives xembed; only a host seen by the fresh
        // blocking read picks statusNotifier.
        m_kind = m_statusNotifier.hasHost() ? TrayKind::statusNotifier : TrayKind::xembed;
        qCInfo(logMenuBar, "Tray: %s", std::string(name(*m_kind)).c_str());
        // Applies the rule for the fixed kind at once, rather than waiting for the next signal.
        update();
    }
    return *m_kind;
}

void TrayAvailability::update() {
    const bool host = m_statusNotifier.hasHost();
    bool available = host || m_xembed.hasOwner();
    if (m_kind == TrayKind::statusNotifier) {
        available = host;
    } else if (m_kind == TrayKind::xembed) {
        available = m_xembed.hasOwner();
        // The late-host message is logged at most once per object, however often the host comes
        // and goes.
        if (host && !m_loggedLateHost) {
            m_loggedLateHost = true;
            qCInfo(logMenuBar, "A status notifier host appeared after the tray was chosen: it can show the icon "
                               "after a restart");
        }
    }
    if (available != m_available) {
        m_available = available;
        Q_EMIT availabilityChanged(available);
    }
}

} // namespace tolvenmark
