/*
 * Follows the foreground colour an XEmbed tray publishes on its window. The property is always
 * read on the toolkit's connection. Change events arrive on a separate connection opened off the
 * main thread, watched through a socket notifier. follow picks the tray window. watch asks for its
 * property changes, and takeEvents drains them and rereads. A broken event connection ends
 * following but leaves reading in place. foregroundChanged fires only when the colour actually
 * differs.
 */
#include "platform/x11/X11TrayColors.h"

#include "platform/x11/QtX11.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Property.h"
#include "support/Log.h"
#include "support/OffMain.h"

#include <QSocketNotifier>
#include <chrono>
#include <xcb/xcb.h>

namespace tolvenmark {

namespace {

// How long the off-main open of the event connection may take.
constexpr auto connectTimeout = std::chrono::seconds(2);
// Bound for flushing the event-mask request.
constexpr auto requestTimeout = std::chrono::milliseconds(250);

} // namespace

std::optional<QColor> trayForeground(const std::vector<std::uint32_t>& colors) {
    // A list shorter than three values, including an empty one after a failed read, has no
    // foreground.
    if (colors.size() < 3) {
        return std::nullopt;
    }
    // Values above 16 bits are clamped. For example, 0x1FFFF becomes 65535.
    const auto channel = [&](std::size_t i) { return static_cast<int>(std::min<std::uint32_t>(colors[i], 0xFFFF)); };
    return QColor::fromRgba64(static_cast<quint16>(channel(0)), static_cast<quint16>(channel(1)),
                              static_cast<quint16>(channel(2)));
}

X11TrayColors::X11TrayColors(const std::optional<std::string>& display, QObject* parent) : QObject(parent) {
    if (!qtX11Connection()) {
        return;
    }
    // The atom is taken even without a display, so read works unfollowed.
    m_property = qtX11Atom("_NET_SYSTEM_TRAY_COLORS");
    if (!display) {
        qCWarning(logMenuBar, "The tray's colours are read but not followed: no X display for their connection");
        return;
    }
    // The open runs through runOffMain. Its result, or null when none came back, goes to
    // connected.
    runOffMain<std::shared_ptr<X11Connection>>(
        this,
        [display = *display]() -> std::shared_ptr<X11Connection> {
            auto opened = X11Connection::open(display, std::chrono::steady_clock::now() + connectTimeout);
            if (!opened) {
                return nullptr;
            }
            return std::shared_ptr<X11Connection>(std::move(*opened));
        },
        [this](std::optional<std::shared_ptr<X11Connection>> opened) { connected(opened ? *opened : nullptr); });
}

X11TrayColors::~X11TrayColors() = default;

void X11TrayColors::connected(std::shared_ptr<X11Connection> connection) {
    if (!connection) {
        qCWarning(logMenuBar, "The tray's colours are read but not followed: no X connection of their own");
        return;
    }
    m_events = std::move(connection);
    // The notifier fires when the event connection's socket has data to read.
    m_notifier = std::make_unique<QSocketNotifier>(m_events->fileDescriptor(), QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &X11TrayColors::takeEvents);
    // Watching before reading means a change made between the two still raises an event and is not
    // missed.
    watch();
    read();
}

void X11TrayColors::follow(std::uint32_t tray) {
    // The same tray again changes nothing and sends no requests.
    if (tray == m_tray) {
        return;
    }
    m_tray = tray;
    watch();
    read();
}

void X11TrayColors::watch() {
    // Without an event connection or a tray there is nothing to watch. read still runs from the
    // callers.
    if (!m_events || m_tray == 0) {
        return;
    }
    // A window that has gone by now makes the server answer with an error, which nobody waits for.
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(m_events->get(), m_tray, XCB_CW_EVENT_MASK, &mask);
    // A flush that fails within its bound means the connection broke.
    if (!m_events->flush(std::chrono::steady_clock::now() + requestTimeout)) {
        stopFollowing();
    }
}

void X11TrayColors::stopFollowing() {
    qCWarning(logMenuBar, "The tray's colours are no longer followed: their X connection broke");
    // Possibly from inside the notifier's own signal.
    m_notifier->setEnabled(false);
    // Deleted later, because deleting the notifier inside its own signal would destroy the sender
    // mid-emission.
    m_notifier.release()->deleteLater();
    // Reset after the notifier is released, so the socket outlives it.
    m_events.reset();
}

void X11TrayColors::read() {
    std::optional<QColor> foreground;
    xcb_connection_t* c = qtX11Connection();
    if (c && m_tray != 0 && m_property != 0) {
        const XcbReply<xcb_get_property_reply_t> reply(
            xcb_get_property_reply(c, xcb_get_property(c, 0, m_tray, m_property, XCB_ATOM_CARDINAL, 0, 12), nullptr));
        foreground = trayForeground(propertyValues32(reply.get()));
    }
    // On a failed read the foreground becomes none, which also emits if there was a colour before.
    if (foreground != m_foreground) {
        m_foreground = foreground;
        Q_EMIT foregroundChanged();
    }
}

void X11TrayColors::takeEvents() {
    bool changed = false;
    // Drains every queued event, since one activation can stand for several.
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_events->get())) {
        // The mask clears the bit that marks events sent by another client.
        if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
            const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
            // Only a change of the colours property on the current tray counts.
            changed |= notify->window == m_tray && notify->atom == m_property;
        }
        // Events from xcb_poll_for_event are malloc'd and owned by the caller.
        std::free(event);
    }
    // Checked after draining, so events queued before the break are still used.
    if (m_events->isBroken()) {
        stopFollowing();
    }
    if (changed) {
        // Rereads on the toolkit's connection, which stays valid even if following just stopped.
        read();
    }
}

} // namespace tolvenmark
