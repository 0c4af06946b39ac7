#include "platform/x11/FrontmostAppWatcher.h"

#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Environment.h"
#include "platform/x11/X11Log.h"
#include "platform/x11/X11Property.h"
#include "platform/x11/X11Windows.h"
#include "support/OffMain.h"

#include <QSocketNotifier>
#include <utility>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

namespace tolvenmark {

struct FrontmostAppWatcher::Opened {
    std::unique_ptr<X11Connection> connection;
    X11Atoms atoms;
    std::optional<X11Error> error;
};

FrontmostAppWatcher::FrontmostAppWatcher(QObject* parent)
    : FrontmostAppWatcher(Sources{desktopX11Display(X11Environment::current()), RunningApps(), {}}, parent) {}

FrontmostAppWatcher::FrontmostAppWatcher(Sources sources, QObject* parent)
    : QObject(parent), m_sources(std::move(sources)), m_available(m_sources.display.has_value()) {
    m_queryDeadline.setSingleShot(true);
    connect(&m_queryDeadline, &QTimer::timeout, this, &FrontmostAppWatcher::queryTimedOut);
}

FrontmostAppWatcher::~FrontmostAppWatcher() = default;

void FrontmostAppWatcher::start() {
    if (m_started || !m_sources.display) {
        return;
    }
    m_started = true;
    const std::string display = *m_sources.display;
    const auto timeout = m_sources.replyTimeout;
    runOffMain<std::shared_ptr<Opened>>(
        this,
        [display, timeout] {
            auto opened = std::make_shared<Opened>();
            const X11Deadline deadline = std::chrono::steady_clock::now() + timeout;
            auto connection = X11Connection::open(display, deadline);
            if (!connection) {
                opened->error = connection.error();
                return opened;
            }
            auto atoms = X11Atoms::intern(**connection, deadline);
            if (!atoms) {
                opened->error = atoms.error();
                return opened;
            }
            // Selecting property changes on the root window cannot be refused; no reply is awaited.
            const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
            xcb_change_window_attributes((*connection)->get(), (*connection)->root(), XCB_CW_EVENT_MASK, &mask);
            xcb_flush((*connection)->get());
            opened->connection = std::move(*connection);
            opened->atoms = *atoms;
            return opened;
        },
        [this](std::optional<std::shared_ptr<Opened>> opened) {
            if (opened) {
                connected(*opened);
            }
        });
}

void FrontmostAppWatcher::connected(const std::shared_ptr<Opened>& opened) {
    if (opened->error) {
        qCInfo(logWindows, "The app in front is unknown: %s", opened->error->text().c_str());
        giveUp();
        return;
    }
    m_connection = std::move(opened->connection);
    m_atoms = opened->atoms;
    m_notifier = std::make_unique<QSocketNotifier>(m_connection->fileDescriptor(), QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &FrontmostAppWatcher::drain);
    askActiveWindow();
    drain();
}

void FrontmostAppWatcher::askActiveWindow() {
    if (m_stage != Stage::idle) {
        m_askAgain = true; // the answer in flight may already be out of date
        return;
    }
    xcb_connection_t* c = m_connection->get();
    m_activeRequest =
        xcb_get_property(c, 0, m_connection->root(), m_atoms[X11Atom::activeWindow], XCB_GET_PROPERTY_TYPE_ANY, 0, 1)
            .sequence;
    xcb_flush(c);
    m_stage = Stage::activeWindow;
    m_queryDeadline.start(m_sources.replyTimeout);
}

// xcb reads the socket in both calls below, and either may take in what the other is after: loop until
// neither makes progress, so nothing stays queued without the socket being readable again.
void FrontmostAppWatcher::drain() {
    while (m_connection) {
        bool progressed = false;
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection->get())) {
            progressed = true;
            if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
                const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
                if (notify->window == m_connection->root() && notify->atom == m_atoms[X11Atom::activeWindow]) {
                    askActiveWindow();
                }
                if (notify->window == m_connection->root() && notify->atom == m_atoms[X11Atom::currentDesktop]) {
                    Q_EMIT desktopChanged();
                }
            }
            std::free(event);
        }
        if (xcb_connection_has_error(m_connection->get())) {
            qCWarning(logWindows, "The connection to the display broke: the app in front is no longer followed");
            giveUp();
            return;
        }
        progressed = takeReplies() || progressed;
        if (!progressed) {
            return;
        }
    }
}

bool FrontmostAppWatcher::takeReplies() {
    xcb_connection_t* c = m_connection->get();
    void* raw = nullptr;
    xcb_generic_error_t* error = nullptr;
    if (m_stage == Stage::activeWindow) {
        if (!xcb_poll_for_reply(c, m_activeRequest, &raw, &error)) {
            return false;
        }
        const XcbReply<xcb_get_property_reply_t> reply(static_cast<xcb_get_property_reply_t*>(raw));
        std::free(error);
        const auto window = firstPropertyValue32(reply.get());
        if (!window || *window == XCB_NONE) {
            answer(std::nullopt, {});
            return true;
        }
        m_pidRequest =
            xcb_get_property(c, 0, *window, m_atoms[X11Atom::wmPid], XCB_GET_PROPERTY_TYPE_ANY, 0, 1).sequence;
        m_classRequest = xcb_get_property(c, 0, *window, XCB_ATOM_WM_CLASS, XCB_GET_PROPERTY_TYPE_ANY, 0, 256).sequence;
        xcb_flush(c);
        m_pidAnswer.reset();
        m_stage = Stage::windowFacts;
        return true;
    }
    if (m_stage != Stage::windowFacts) {
        return false;
    }
    bool progressed = false;
    if (!m_pidAnswer) {
        if (!xcb_poll_for_reply(c, m_pidRequest, &raw, &error)) {
            return false;
        }
        const XcbReply<xcb_get_property_reply_t> reply(static_cast<xcb_get_property_reply_t*>(raw));
        std::free(error);
        m_pidAnswer = processIdOf(reply.get());
        progressed = true;
        raw = nullptr;
        error = nullptr;
    }
    if (!xcb_poll_for_reply(c, m_classRequest, &raw, &error)) {
        return progressed;
    }
    const XcbReply<xcb_get_property_reply_t> reply(static_cast<xcb_get_property_reply_t*>(raw));
    std::free(error);
    std::unordered_map<pid_t, std::string> classes;
    const std::optional<pid_t> pid = *m_pidAnswer;
    if (pid) {
        classes.emplace(*pid, windowClassPart(reply.get()).value_or(std::string()));
    }
    answer(pid, classes);
    return true;
}

void FrontmostAppWatcher::answer(std::optional<pid_t> pid, const std::unordered_map<pid_t, std::string>& classes) {
    m_stage = Stage::idle;
    m_queryDeadline.stop();
    const std::optional<pid_t> app = pid ? std::optional(windowOwner(m_sources.apps, *pid, classes)) : std::nullopt;
    if (!m_reported || app != m_frontmost) {
        m_reported = true;
        m_frontmost = app;
        Q_EMIT frontmostChanged(app);
    }
    if (std::exchange(m_askAgain, false)) {
        askActiveWindow();
    }
}

void FrontmostAppWatcher::queryTimedOut() {
    if (!m_connection || m_stage == Stage::idle) {
        return;
    }
    xcb_connection_t* c = m_connection->get();
    if (m_stage == Stage::activeWindow) {
        xcb_discard_reply(c, m_activeRequest);
    } else {
        if (!m_pidAnswer) {
            xcb_discard_reply(c, m_pidRequest);
        }
        xcb_discard_reply(c, m_classRequest);
    }
    // The last report stands; the next change asks again.
    m_stage = Stage::idle;
    if (std::exchange(m_askAgain, false)) {
        askActiveWindow();
    }
    drain();
}

void FrontmostAppWatcher::giveUp() {
    m_queryDeadline.stop();
    m_stage = Stage::idle;
    if (m_notifier) {
        m_notifier->setEnabled(false);
        // Not deleted here: this may run inside its own signal.
        m_notifier.release()->deleteLater();
    }
    m_connection.reset();
    if (std::exchange(m_available, false)) {
        Q_EMIT becameUnavailable();
    }
}

} // namespace tolvenmark
