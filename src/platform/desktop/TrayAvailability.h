#pragma once

#include "platform/desktop/StatusNotifierWatch.h"
#include "platform/x11/X11TraySelection.h"

#include <QObject>
#include <optional>
#include <string_view>

namespace tolvenmark {

// The two trays an icon can live in: a StatusNotifierItem shown by a host on the session bus, or an XEmbed
// icon docked in the window of the tray that owns the X selection.
enum class TrayKind { statusNotifier, xembed };

std::string_view name(TrayKind kind);

// Whether a tray icon can be seen. The toolkit (Qt 6.4) picks its tray at its first query and keeps that
// choice for the life of the process: a StatusNotifierItem when the watcher then says a host is registered,
// else an XEmbed icon. So this settles the same choice once, just before that query, and from then on follows
// only the tray of that kind. A host that appears after the choice fell on XEmbed can only be used after a
// restart; that is logged once. Main thread only.
class TrayAvailability : public QObject {
    Q_OBJECT

public:
    explicit TrayAvailability(QDBusConnection sessionBus, QObject* parent = nullptr);

    // Asks the session bus now (within 250 ms) and fixes the kind; later calls answer the kind fixed.
    TrayKind settleKind();
    const std::optional<TrayKind>& kind() const { return m_kind; }

    // Before the kind is settled: whether either tray would take an icon now.
    bool isAvailable() const { return m_available; }

    const StatusNotifierWatch& statusNotifier() const { return m_statusNotifier; }
    const X11TraySelection& xembed() const { return m_xembed; }

Q_SIGNALS:
    void availabilityChanged(bool available);

private:
    void update();

    StatusNotifierWatch m_statusNotifier;
    X11TraySelection m_xembed;
    std::optional<TrayKind> m_kind;
    bool m_available = false;
    bool m_loggedLateHost = false;
};

} // namespace tolvenmark
