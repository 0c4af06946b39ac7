/*
 * Follows which application owns the X11 window in front, and when an application opens its first
 * window, over a connection of its own. start opens the connection on a worker thread, and
 * connected then watches its socket and follows the active-window and client-list root properties.
 * Every request goes through send, which queues it in m_unsent and moves it to m_pending as the
 * in-flight bound allows. drain hands events to handle and replies, in sequence order, to their
 * handlers, while one timer drops all pending work when replies stop. A broken or stalled
 * connection ends in giveUp, which clears the state and reports unavailability once.
 */
#include "platform/x11/FrontmostAppWatcher.h"

#include "platform/x11/X11ClientPids.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Environment.h"
#include "platform/x11/X11Log.h"
#include "platform/x11/X11Property.h"
#include "platform/x11/X11Windows.h"
#include "support/OffMain.h"

#include <QSocketNotifier>
#include <algorithm>
#include <utility>
#include <xcb/res.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

namespace tolvenmark {

namespace {

// Property lengths are in 32-bit units; far beyond any real client list.
constexpr std::uint32_t longestList = 1 << 16;
// Requests are at most 24 bytes: these stay within the connection's bound of bytes in flight.
constexpr std::size_t requestsInFlight = X11Connection::maxRequestBytesInFlight / 24;

// Asks for any type from offset 0, with length in 32-bit units and without deleting the property.
// Only the sequence number is returned, and takeReplies collects the answer later.
unsigned int getProperty(X11Connection& x, std::uint32_t window, std::uint32_t atom, std::uint32_t length) {
    return xcb_get_property(x.get(), 0, window, atom, XCB_GET_PROPERTY_TYPE_ANY, 0, length).sequence;
}

} // namespace

// Carries the worker thread's result to the main thread: the connection and atoms on success,
// otherwise only the error.
struct FrontmostAppWatcher::Opened {
    std::unique_ptr<X11Connection> connection;
    X11Atoms atoms;
    std::optional<X11Error> error;
};

FrontmostAppWatcher::FrontmostAppWatcher(QObject* parent)
    : FrontmostAppWatcher(Sources{desktopX11Display(X11Environment::current()), RunningApps(), {}}, parent) {}

FrontmostAppWatcher::FrontmostAppWatcher(Sources sources, QObject* parent)
    : QObject(parent), m_sources(std::move(sources)), m_available(m_sources.display.has_value()) {
    // The timer is restarted on each reply and when a request goes out into an empty queue, so it
    // fires only after a full replyTimeout with no reply.
    m_replyDeadline.setSingleShot(true);
    connect(&m_replyDeadline, &QTimer::timeout, this, &FrontmostAppWatcher::repliesTimedOut);
}

FrontmostAppWatcher::~FrontmostAppWatcher() = default;

void FrontmostAppWatcher::start() {
    // Runs at most once. Without a display nothing is opened and m_available is already false, so
    // becameUnavailable is never emitted.
    if (m_started || !m_sources.display) {
        return;
    }
    m_started = true;
    // Copied into locals so that the worker lambda touches no member of this.
    const std::string display = *m_sources.display;
    const std::chrono::milliseconds timeout = m_sources.replyTimeout;
    runOffMain<std::shared_ptr<Opened>>(
        this,
        [display, timeout] {
            auto opened = std::make_shared<Opened>();
            // One deadline bounds the open, the atom interning, the probe and the flush together.
            const X11Deadline deadline = std::chrono::steady_clock::now() + timeout;
            auto connection = X11Connection::open(display, deadline);
            if (!connection) {
                opened->error = connection.error();
                return opened;
            }
            X11Connection& x = **connection;
            auto atoms = X11Atoms::intern(x, deadline);
            if (!atoms) {
                opened->error = atoms.error();
                return opened;
            }
            auto clientPids = x11ClientPids::probe(x, deadline);
            if (!clientPids) {
                opened->error = clientPids.error();
                return opened;
            }
            x.answersClientPids = *clientPids;
            // Selecting property changes on the root window cannot be refused; no reply is awaited.
            const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
            xcb_change_window_attributes(x.get(), x.root(), XCB_CW_EVENT_MASK, &mask);
            if (auto flushed = x.flush(deadline); !flushed) {
                opened->error = flushed.error();
                return opened;
            }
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
    // Giving up here also emits becameUnavailable, since m_available was true.
    if (opened->error) {
        qCInfo(logWindows, "The app in front is unknown: %s", opened->error->text().c_str());
        giveUp();
        return;
    }
    m_connection = std::move(opened->connection);
    m_atoms = opened->atoms;
    m_notifier = std::make_unique<QSocketNotifier>(m_connection->fileDescriptor(), QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &FrontmostAppWatcher::drain);
    // The active window property holds one window, so a length of 1 is enough; the client list is
    // read up to longestList.
    follow(X11Atom::activeWindow, 1, [this](const auto& values) { activeWindowIs(values); });
    follow(X11Atom::clientList, longestList, [this](const auto& windows) { clientListIs(windows); });
    // Sends the two queued property requests without waiting, then drains whatever the connection
    // may already hold.
    flushRequests();
    drain();
}

void FrontmostAppWatcher::follow(X11Atom property, std::uint32_t length,
                                 std::function<void(const std::vector<std::uint32_t>&)> answered) {
    // Handlers keep the query's index, so entries are only ever appended.
    m_rootQueries.push_back(RootQuery{property, length, std::move(answered)});
    ask(m_rootQueries.size() - 1);
}

void FrontmostAppWatcher::ask(std::size_t index) {
    RootQuery& query = m_rootQueries[index];
    // At most one request per property is in flight; changes seen meanwhile only set askAgain, so
    // a burst of changes costs one extra request.
    if (query.inFlight) {
        query.askAgain = true;
        return;
    }
    query.inFlight = true;
    const std::uint32_t atom = m_atoms[query.property];
    const std::uint32_t length = query.length;
    send([atom, length](X11Connection& x) { return getProperty(x, x.root(), atom, length); },
         [this, index](const void* reply) {
             // Cleared before answered runs, so that the repeat ask below can send.
             m_rootQueries[index].inFlight = false;
             m_rootQueries[index].answered(propertyValues32(static_cast<const xcb_get_property_reply_t*>(reply)));
             // Changed again meanwhile: this answer may be out of date already.
             if (std::exchange(m_rootQueries[index].askAgain, false)) {
                 ask(index);
             }
         });
}

void FrontmostAppWatcher::send(Request request, ReplyHandler handle) {
    // Requests are kept as closures until a slot is free, so each sequence number exists only once
    // the request is sent.
    m_unsent.emplace_back(std::move(request), std::move(handle));
    sendWhatFits();
}

void FrontmostAppWatcher::sendWhatFits() {
    while (m_connection && !m_unsent.empty() && m_pending.size() < requestsInFlight) {
        auto [request, handle] = std::move(m_unsent.front());
        m_unsent.pop_front();
        // The deadline starts with the first request into an empty queue.
        if (m_pending.empty()) {
            m_replyDeadline.start(m_sources.replyTimeout);
        }
        // Pairs the request's sequence number with its handler; takeReplies matches them front to
        // back.
        m_pending.emplace_back(request(*m_connection), std::move(handle));
    }
}

// Never waits: a socket that takes nothing now belongs to a server that stopped reading long ago.
void FrontmostAppWatcher::flushRequests() {
    // A deadline of now means no waiting, and a flush that fails is taken as a server that stopped
    // reading.
    if (m_connection && !m_connection->flush(std::chrono::steady_clock::now())) {
        qCWarning(logWindows, "The display stopped reading: the app in front is no longer followed");
        giveUp();
    }
}

void FrontmostAppWatcher::askWindowFacts(std::uint32_t window, std::function<void(const WindowFacts&)> done) {
    // The two or three handlers share these facts. Because replies come in the order sent, the
    // last handler calls done: the client-id one when supported, otherwise the class one.
    auto facts = std::make_shared<WindowFacts>();
    const bool withClient = m_connection->answersClientPids;
    const std::uint32_t pidAtom = m_atoms[X11Atom::wmPid];
    send([window, pidAtom](X11Connection& x) { return getProperty(x, window, pidAtom, 1); },
         [facts](const void* reply) {
             // A null reply means the server answered with an error, which is taken to mean the
             // window is gone.
             facts->gone = !reply;
             facts->named = processIdOf(static_cast<const xcb_get_property_reply_t*>(reply));
         });
    send([window](X11Connection& x) { return getProperty(x, window, XCB_ATOM_WM_CLASS, 256); },
         [facts, done, withClient](const void* reply) {
             facts->windowClass =
                 windowClassPart(static_cast<const xcb_get_property_reply_t*>(reply)).value_or(std::string());
             if (!withClient) {
                 done(*facts);
             }
         });
    if (withClient) {
        send([window](X11Connection& x) { return x11ClientPids::request(x, window); },
             [facts, done](const void* reply) {
                 facts->client = x11ClientPids::pidIn(static_cast<const xcb_res_query_client_ids_reply_t*>(reply));
                 done(*facts);
             });
    }
}

std::optional<pid_t> FrontmostAppWatcher::ownerOf(const WindowFacts& facts) const {
    // A gone window has no owner; otherwise RunningApps picks the process from the property pid
    // and the client pid, and windowOwner maps it using the window class.
    const auto pid = facts.gone ? std::nullopt : m_sources.apps.windowProcess(facts.named, facts.client);
    if (!pid) {
        return std::nullopt;
    }
    return windowOwner(m_sources.apps, *pid, {{*pid, facts.windowClass}});
}

void FrontmostAppWatcher::activeWindowIs(const std::vector<std::uint32_t>& values) {
    // Events are selected on the new active window before its owner is known, so its state changes
    // and moves are heard at once.
    followActiveWindow(values.empty() ? XCB_NONE : values.front());
    // No active window reports no app in front.
    if (values.empty() || values.front() == XCB_NONE) {
        report(std::nullopt);
        return;
    }
    // Replies come in order: a later change's answer cannot overtake this one.
    askWindowFacts(values.front(), [this](const WindowFacts& facts) { report(ownerOf(facts)); });
}

// Selecting events on another client's window changes only what this connection hears. A window gone
// meanwhile answers with an error, which drain() drops.
void FrontmostAppWatcher::followActiveWindow(std::uint32_t window) {
    // For an unchanged window there is no reselection and no frontWindowChanged.
    if (window == m_activeWindow) {
        return;
    }
    // An empty mask stops this connection from hearing the old window.
    const std::uint32_t none = 0;
    if (m_activeWindow != XCB_NONE) {
        xcb_change_window_attributes(m_connection->get(), m_activeWindow, XCB_CW_EVENT_MASK, &none);
    }
    m_activeWindow = window;
    if (window != XCB_NONE) {
        const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection->get(), window, XCB_CW_EVENT_MASK, &mask);
    }
    // Before the first report, listeners learn the starting state from frontmostChanged alone.
    if (m_reported) {
        Q_EMIT frontWindowChanged();
    }
}

void FrontmostAppWatcher::clientListIs(const std::vector<std::uint32_t>& windows) {
    // The first list only records the windows already open. Their owners are looked up, but no
    // appLaunched is emitted for them.
    const bool atStart = !std::exchange(m_clientsListed, true);
    std::unordered_map<std::uint32_t, std::optional<pid_t>> listed;
    std::vector<std::uint32_t> fresh;
    for (const std::uint32_t window : windows) {
        const auto known = m_clients.find(window);
        // Known windows keep their owner and only new ones are asked about; windows missing from
        // the list drop out when the map is replaced.
        listed.emplace(window, known == m_clients.end() ? std::nullopt : known->second);
        if (known == m_clients.end()) {
            fresh.push_back(window);
        }
    }
    m_clients = std::move(listed);
    for (const std::uint32_t window : fresh) {
        askWindowFacts(window, [this, window, atStart](const WindowFacts& facts) {
            const auto slot = m_clients.find(window);
            if (slot == m_clients.end()) {
                return; // closed meanwhile
            }
            slot->second = ownerOf(facts);
            const auto owner = slot->second;
            // An owner counts as launched only when no other listed window has it, so an app's
            // second window emits nothing.
            const bool hadWindow = std::ranges::any_of(
                m_clients, [&](const auto& other) { return other.first != window && other.second == owner; });
            if (!atStart && owner && !hadWindow) {
                Q_EMIT appLaunched(*owner);
            }
        });
    }
}

void FrontmostAppWatcher::report(std::optional<pid_t> app) {
    // The first report always emits, even with no app, and later reports emit only on a change.
    if (!m_reported || app != m_frontmost) {
        m_reported = true;
        m_frontmost = app;
        Q_EMIT frontmostChanged(app);
    }
}

// xcb reads the socket both for events and for replies, and either may take in what the other is after:
// loop until neither makes progress, so nothing stays queued without the socket being readable again.
void FrontmostAppWatcher::drain() {
    while (m_connection) {
        bool progressed = false;
        // xcb allocates each event with malloc, hence free after handling.
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection->get())) {
            progressed = true;
            handle(event);
            std::free(event);
        }
        // Checked after the events are read, since a broken connection yields no more of them.
        if (m_connection->isBroken()) {
            qCWarning(logWindows, "The connection to the display broke: the app in front is no longer followed");
            giveUp();
            return;
        }
        // Loops while either events or replies moved, because reading one may have buffered the
        // other.
        if (!takeReplies() && !progressed) {
            break;
        }
    }
    // Handlers may have queued requests; they are sent once the loop ends.
    flushRequests();
}

void FrontmostAppWatcher::handle(const void* event) {
    // The top bit marks events sent by another client through SendEvent; masking it lets those
    // count as the server's own.
    const auto type = static_cast<const xcb_generic_event_t*>(event)->response_type & 0x7f;
    if (type == XCB_CONFIGURE_NOTIFY) {
        // The window manager's synthetic notices of a move count as much as the server's own.
        const auto* configured = static_cast<const xcb_configure_notify_event_t*>(event);
        if (m_activeWindow != XCB_NONE && configured->window == m_activeWindow) {
            Q_EMIT frontWindowChanged();
        }
        return;
    }
    if (type != XCB_PROPERTY_NOTIFY) {
        return;
    }
    const auto& notify = *static_cast<const xcb_property_notify_event_t*>(event);
    if (notify.window == m_activeWindow && m_activeWindow != XCB_NONE) {
        // On the active window only the wmState property matters; its other properties are
        // ignored.
        if (notify.atom == m_atoms[X11Atom::wmState]) {
            Q_EMIT frontWindowChanged();
        }
        return;
    }
    if (notify.window != m_connection->root()) {
        return;
    }
    // Re-asks each root query whose property changed; ask collapses repeats while one is in
    // flight.
    for (std::size_t i = 0; i < m_rootQueries.size(); ++i) {
        if (m_atoms[m_rootQueries[i].property] == notify.atom) {
            ask(i);
        }
    }
    // A desktop change is only announced, never queried.
    if (notify.atom == m_atoms[X11Atom::currentDesktop]) {
        Q_EMIT desktopChanged();
    }
}

bool FrontmostAppWatcher::takeReplies() {
    bool progressed = false;
    while (m_connection && !m_pending.empty()) {
        void* raw = nullptr;
        xcb_generic_error_t* error = nullptr;
        // Zero means the reply has not arrived. Replies come in sequence order, so stopping at the
        // front keeps the handlers in order.
        if (!xcb_poll_for_reply(m_connection->get(), m_pending.front().first, &raw, &error)) {
            break;
        }
        // For an error the reply is null and handlers receive null; the error itself is freed
        // without being read.
        const XcbReply<void> reply(raw);
        std::free(error);
        ReplyHandler handle = std::move(m_pending.front().second);
        m_pending.pop_front();
        progressed = true;
        // Each reply restarts the deadline, so a long queue is not cut short while the server
        // keeps answering.
        m_replyDeadline.start(m_sources.replyTimeout);
        handle(reply.get());
        // An answered request frees a slot for a queued one.
        sendWhatFits();
    }
    if (m_pending.empty()) {
        m_replyDeadline.stop();
    }
    return progressed;
}

// The last report stands; what was asked is dropped, and a change seen meanwhile is asked again.
void FrontmostAppWatcher::repliesTimedOut() {
    if (!m_connection) {
        return;
    }
    // xcb drops these replies when they arrive, so later polls do not see them.
    for (const auto& [sequence, handle] : m_pending) {
        xcb_discard_reply(m_connection->get(), sequence);
    }
    m_pending.clear();
    // Dropped handlers never run, so a pending window lookup never reports and the last report
    // stands.
    m_unsent.clear();
    // All root queries are marked idle; only those with a change seen meanwhile are asked again,
    // and the others wait for their next change.
    for (std::size_t i = 0; i < m_rootQueries.size(); ++i) {
        m_rootQueries[i].inFlight = false;
        if (std::exchange(m_rootQueries[i].askAgain, false)) {
            ask(i);
        }
    }
    // Sends and flushes the queries asked again.
    drain();
}

void FrontmostAppWatcher::giveUp() {
    m_replyDeadline.stop();
    m_pending.clear();
    m_unsent.clear();
    if (m_notifier) {
        // Disabled so that no activation arrives before the deferred delete.
        m_notifier->setEnabled(false);
        // Not deleted here: this may run inside its own signal.
        m_notifier.release()->deleteLater();
    }
    m_connection.reset();
    m_activeWindow = XCB_NONE;
    // What was in front when the watch ended says nothing about what is in front now.
    m_frontmost.reset();
    // Emitted at most once, and never when no display was known from the start.
    if (std::exchange(m_available, false)) {
        Q_EMIT becameUnavailable();
    }
}

} // namespace tolvenmark
