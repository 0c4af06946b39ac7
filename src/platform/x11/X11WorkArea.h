#pragma once

#include "platform/x11/WorkAreaStrip.h"

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <cstdint>
#include <optional>
#include <set>

namespace tolvenmark {

// Reads the window manager's work-area facts on the toolkit's own connection, which already receives the
// root window's property changes, and reports when they may have changed: the work areas, the client list
// (a dock came or went) or the current desktop. Off the xcb platform it reads nothing and never reports.
// Main thread only.
class X11WorkArea : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT

public:
    explicit X11WorkArea(QObject* parent = nullptr);
    ~X11WorkArea() override;

    bool isAvailable() const { return m_available; }

    // Round trips to the server on the toolkit's connection; none off xcb.
    std::optional<WorkAreaFacts> read();

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

Q_SIGNALS:
    void changed();

private:
    std::uint32_t atom(const char* name);

    bool m_available;
    std::set<std::uint32_t> m_watched;
};

} // namespace tolvenmark
