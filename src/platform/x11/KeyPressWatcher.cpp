/*
 * Watches XInput 2 raw key presses on an X connection of its own and keeps only the time of the
 * latest one. start hands the connection, the extension check, the version handshake and the event
 * selection to a bounded background task. connected then takes the connection over on the main
 * thread and hangs a socket notifier on it, whose activations run drain. giveUp is the way out
 * from a failed setup step or a broken connection. typingLull builds a reader that falls back to
 * the idle time of all input whenever no watcher watches.
 */
#include "platform/x11/KeyPressWatcher.h"

#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Environment.h"
#include "platform/x11/X11IdleTime.h"
#include "platform/x11/X11Log.h"
#include "support/Date.h"
#include "support/OffMain.h"

#include <QPointer>
#include <QSocketNotifier>
#include <cstdlib>
#include <xcb/xcb.h>
#include <xcb/xinput.h>

namespace tolvenmark {

namespace {

// The version announced to the server; only the major number of the reply is checked.
constexpr std::uint32_t xinputMajor = 2;
// 2.1 and later send raw events also while another client grabs the keyboard.
constexpr std::uint32_t xinputMinor = 2;

} // namespace

// Carries the background setup's result back to the main thread: either a ready connection with
// the extension's opcode, or a reason.
struct KeyPressWatcher::Opened {
    std::unique_ptr<X11Connection> connection;
    std::uint8_t opcode = 0;
    std::string failure; // empty when watching
};

KeyPressWatcher::KeyPressWatcher(QObject* parent)
    : KeyPressWatcher(Sources{desktopX11Display(X11Environment::current()), {}, {}}, parent) {}

// Without a clock given, the boot clock is used, so the seconds since a press keep counting across
// sleep.
KeyPressWatcher::KeyPressWatcher(Sources sources, QObject* parent) : QObject(parent), m_sources(std::move(sources)) {
    if (!m_sources.clock) {
        m_sources.clock = bootClockSeconds;
    }
}

KeyPressWatcher::~KeyPressWatcher() = default;

void KeyPressWatcher::start() {
    // Only the first call does anything; later ones return at once.
    if (std::exchange(m_started, true)) {
        return;
    }
    if (!m_sources.display) {
        giveUp("no X11 desktop");
        return;
    }
    const std::string display = *m_sources.display;
    // One deadline from this timeout bounds every setup step. The bound given to
    // runOffMainBounded, in seconds, is one more, so a step that fails by its deadline reports its
    // own reason before that bound runs out.
    const std::chrono::milliseconds timeout = m_sources.replyTimeout;
    // On a thread the quit does not wait for: a server that accepts and never answers keeps it for good.
    runOffMainBounded<std::shared_ptr<Opened>>(
        this,
        [display, timeout] {
            auto opened = std::make_shared<Opened>();
            const X11Deadline deadline = std::chrono::steady_clock::now() + timeout;
            auto connection = X11Connection::open(display, deadline);
            if (!connection) {
                opened->failure = connection.error().text();
                return opened;
            }
            X11Connection& x = **connection;
            const auto present = x.hasExtension(xcb_input_id, deadline);
            // present holds an error when the query itself failed, and false when the server
            // answered without the extension; both end the setup.
            if (!present || !*present) {
                opened->failure = present ? "the display has no XInput extension" : present.error().text();
                return opened;
            }
            // The server sends no XInput 2 event to a client that has not said which version it speaks.
            const auto version = x.await<xcb_input_xi_query_version_reply_t>(
                xcb_input_xi_query_version(x.get(), xinputMajor, xinputMinor).sequence, deadline);
            // A reply with a major version below 2 means the server has only XInput 1.
            if (!version || version->get()->major_version < xinputMajor) {
                opened->failure = version ? "the display has no XInput 2" : version.error().text();
                return opened;
            }
            // The select request takes a mask header followed by mask words: a length of 1 means
            // one 32-bit word follows, holding only the raw key press bit, for all devices.
            struct {
                xcb_input_event_mask_t head;
                std::uint32_t bits;
            } selection{{XCB_INPUT_DEVICE_ALL, 1}, XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS};
            xcb_input_xi_select_events(x.get(), x.root(), 1, &selection.head);
            // The flush makes the selection reach the server before the connection is handed over,
            // so presses are delivered from the start of watching.
            if (auto flushed = x.flush(deadline); !flushed) {
                opened->failure = flushed.error().text();
                return opened;
            }
            // XInput 2 events arrive as generic events carrying this major opcode, which drain
            // compares to pick out the extension's own.
            opened->opcode = xcb_get_extension_data(x.get(), &xcb_input_id)->major_opcode;
            opened->connection = std::move(*connection);
            return opened;
        },
        [this](std::optional<std::shared_ptr<Opened>> opened) {
            // An empty result means the background setup did not finish within its bound.
            if (!opened) {
                giveUp("the display did not answer in time");
            } else {
                connected(*opened);
            }
        },
        std::chrono::duration<double>(timeout).count() + 1);
}

void KeyPressWatcher::connected(const std::shared_ptr<Opened>& opened) {
    if (!opened->connection) {
        giveUp(opened->failure);
        return;
    }
    // The watch time starts here, so secondsSinceKeyPress counts from this moment until the first
    // press is seen.
    m_connection = std::move(opened->connection);
    m_opcode = opened->opcode;
    m_notifier = std::make_unique<QSocketNotifier>(m_connection->fileDescriptor(), QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &KeyPressWatcher::drain);
    m_watchedSince = m_sources.clock();
    m_watching = true;
    qCInfo(logWindows, "Typing is told apart from other input by the key presses");
    Q_EMIT watchingChanged();
    // Events the library queued before the notifier existed would not wake the socket, so they are
    // read once right away.
    drain();
}

std::optional<double> KeyPressWatcher::secondsSinceKeyPress() const {
    if (!m_watching) {
        return std::nullopt;
    }
    // Before any press, the time since the watch began is given; the result is clamped at zero
    // should the clock read earlier than a stored time.
    return std::max(0.0, m_sources.clock() - m_lastPress.value_or(m_watchedSince));
}

void KeyPressWatcher::drain() {
    if (!m_connection) {
        return;
    }
    // Reads every event already received without blocking; each is allocated by xcb and freed
    // after its check.
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection->get())) {
        // The top bit of response_type marks an event sent by another client, so it is masked off
        // before comparing.
        if ((event->response_type & 0x7f) == XCB_GE_GENERIC) {
            const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
            if (generic->extension == m_opcode && generic->event_type == XCB_INPUT_RAW_KEY_PRESS) {
                m_lastPress = m_sources.clock();
            }
        }
        std::free(event);
    }
    // Checked after each read: a broken connection delivers no more events, so it ends the watch.
    if (m_connection->isBroken()) {
        giveUp("the connection to the display broke");
    }
}

void KeyPressWatcher::giveUp(const std::string& why) {
    qCInfo(logWindows, "Key presses are not told apart (%s): the typing lull counts every kind of input",
           why.c_str());
    if (m_notifier) {
        m_notifier->setEnabled(false);
        // Not deleted here: this may run inside its own signal.
        m_notifier.release()->deleteLater();
    }
    m_connection.reset();
    // watchingChanged fires only if watching was on, so a failed setup does not emit it.
    if (std::exchange(m_watching, false)) {
        Q_EMIT watchingChanged();
    }
}

std::function<double()> KeyPressWatcher::typingLull(KeyPressWatcher* keys, X11IdleTime allInput) {
    // The QPointer lets the reader outlive the watcher: once it is destroyed, or while it does not
    // watch, the idle time of all input answers instead.
    return [keys = QPointer(keys), allInput = std::move(allInput)] {
        // Through a raw pointer: g++ 12 sees a null dereference in repeated QPointer loads.
        const KeyPressWatcher* watcher = keys.data();
        if (const auto seconds = watcher ? watcher->secondsSinceKeyPress() : std::nullopt) {
            return *seconds;
        }
        return allInput.secondsSinceInput();
    };
}

} // namespace tolvenmark
