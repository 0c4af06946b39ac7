/*
 * Lists the desktop's client windows. It reads the window manager's list of client windows from
 * the root window, then each window's attributes, geometry, position on the root and EWMH/ICCCM
 * properties, over a connection held for this listing alone. Each window's requests are pipelined:
 * only a bounded number of windows' requests are outstanding at once, and their replies are read
 * back in the order they were sent, all under one deadline. Once the connection is let go, each
 * window's pid is resolved through RunningApps from the pid it names and the client pid the server
 * reports, then optionally mapped to its owning app. A timeout or broken connection fails the
 * whole call, while an X error drops only that window.
 */
#include "platform/x11/X11Windows.h"

#include "platform/x11/X11Batch.h"
#include "platform/x11/X11ClientPids.h"
#include "platform/x11/X11HeldConnection.h"
#include "platform/x11/X11Property.h"
#include "platform/x11/X11Session.h"

#include <algorithm>
#include <map>
#include <ranges>
#include <xcb/res.h>
#include <xcb/xcb.h>

namespace tolvenmark {

namespace {

using PropertyReply = XcbReply<xcb_get_property_reply_t>;

// Property lengths are in 32-bit units; this is far beyond any real list.
constexpr std::uint32_t longestList = 1 << 16;

// Per window, in this order, before the client's process.
constexpr std::size_t requestsPerWindow = 10;
// What one window's requests take at most, in bytes (the largest is a property's, 24 bytes): the windows
// whose requests may be in flight at once stay within the connection's bound.
constexpr std::size_t requestBytesPerWindow = (requestsPerWindow + 1) * 24;
// requestBytesPerWindow counts one request beyond requestsPerWindow, the optional client-id query,
// so the bound holds whether or not the server answers that query.
constexpr std::size_t windowsInFlight = X11Connection::maxRequestBytesInFlight / requestBytesPerWindow;

// Fetches up to `length` 32-bit units from offset 0, of any type, and returns only the sequence
// number; the batch that receives it collects the replies in the order the requests were added.
unsigned int getProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t atom,
                         std::uint32_t length = longestList) {
    return xcb_get_property(connection, 0, window, atom, XCB_GET_PROPERTY_TYPE_ANY, 0, length).sequence;
}

// Maps a window's _NET_WM_WINDOW_TYPE list to one type, using WM_TRANSIENT_FOR only when the list
// is empty.
X11WindowType typeOf(const std::vector<std::uint32_t>& types, bool transient, const X11Atoms& atoms) {
    static constexpr std::pair<X11Atom, X11WindowType> known[] = {
        {X11Atom::typeNormal, X11WindowType::normal},
        {X11Atom::typeDialog, X11WindowType::dialog},
        {X11Atom::typeUtility, X11WindowType::utility},
        {X11Atom::typeToolbar, X11WindowType::toolbar},
        {X11Atom::typeMenu, X11WindowType::menu},
        {X11Atom::typeSplash, X11WindowType::splash},
        {X11Atom::typeDock, X11WindowType::dock},
        {X11Atom::typeDesktop, X11WindowType::desktop},
        {X11Atom::typeNotification, X11WindowType::notification},
    };
    if (types.empty()) {
        // A window that names no type is a dialog if it is transient for another window, else a
        // normal window.
        return transient ? X11WindowType::dialog : X11WindowType::normal;
    }
    // Listed in order of preference: the first one we know wins.
    for (const std::uint32_t type : types) {
        for (const auto& [atom, meaning] : known) {
            if (atoms[atom] == type) {
                return meaning;
            }
        }
    }
    // Types are listed but none is in the table, for example a list holding only an atom outside
    // it.
    return X11WindowType::other;
}

// Every process with a window, with the first class one of its windows names.
void noteWindowClasses(const std::vector<X11Window>& windows, std::unordered_map<pid_t, std::string>& classes) {
    for (const auto& window : windows) {
        if (!window.pid) {
            continue;
        }
        // operator[] creates an empty class for a pid first seen on a classless window, so every
        // pid with a window gets an entry; a later window of the same pid fills it in only while
        // it is still empty.
        auto& known = classes[*window.pid];
        if (known.empty() && window.windowClass) {
            known = *window.windowClass;
        }
    }
}

struct Listed {
    std::vector<X11Window> windows;
    std::optional<std::uint32_t> currentDesktop;
};

// stacking reads _NET_CLIENT_LIST_STACKING, which runs bottom to top; clients reads
// _NET_CLIENT_LIST.
enum class Order { stacking, clients };

struct RootLists {
    std::vector<xcb_window_t> ids;
    std::optional<std::uint32_t> currentDesktop;
};

// Sends all three root requests before reading any reply. Each later reply is read only if the
// earlier ones succeeded, so the first error is the one returned.
std::expected<RootLists, X11Error> readRoot(X11Connection& x, const X11Atoms& atoms, Order order,
                                            X11Deadline deadline) {
    X11Batch batch(x, deadline);
    batch.add(getProperty(x.get(), x.root(), atoms[X11Atom::clientListStacking]));
    batch.add(getProperty(x.get(), x.root(), atoms[X11Atom::clientList]));
    batch.add(getProperty(x.get(), x.root(), atoms[X11Atom::currentDesktop], 1));
    auto stacking = batch.next<xcb_get_property_reply_t>();
    auto clients = stacking ? batch.next<xcb_get_property_reply_t>() : std::unexpected(stacking.error());
    auto current = clients ? batch.next<xcb_get_property_reply_t>() : std::unexpected(clients.error());
    if (!current) {
        return std::unexpected(current.error());
    }
    // A property that does not exist comes back with type None.
    const bool hasStacking = (*stacking)->type != XCB_NONE;
    const bool hasClients = (*clients)->type != XCB_NONE;
    if (!hasStacking && !hasClients) {
        return std::unexpected(X11Error{X11Error::Kind::noWindowManager, 0});
    }
    // For stacking order, the stacking list is used when it exists and the client list otherwise.
    // For client order, the client list is used when it exists and the stacking list otherwise.
    // Either way, the list used is one that exists.
    const bool useStacking = order == Order::stacking ? hasStacking : !hasClients;
    return RootLists{propertyValues32(useStacking ? stacking->get() : clients->get()),
                     firstPropertyValue32(current->get())};
}

// The order of requests here must match the order in which readWindow takes replies. The client-id
// query goes first, and only on servers found to answer it.
void sendWindowRequests(X11Connection& x, const X11Atoms& atoms, xcb_window_t window, X11Batch& batch) {
    xcb_connection_t* c = x.get();
    if (x.answersClientPids) {
        batch.add(x11ClientPids::request(x, window));
    }
    batch.add(xcb_get_window_attributes(c, window).sequence);
    batch.add(xcb_get_geometry(c, window).sequence);
    batch.add(xcb_translate_coordinates(c, window, x.root(), 0, 0).sequence);
    batch.add(getProperty(c, window, atoms[X11Atom::wmPid], 1));
    batch.add(getProperty(c, window, atoms[X11Atom::wmWindowType]));
    batch.add(getProperty(c, window, XCB_ATOM_WM_TRANSIENT_FOR, 1));
    batch.add(getProperty(c, window, atoms[X11Atom::wmDesktop], 1));
    batch.add(getProperty(c, window, atoms[X11Atom::wmState]));
    batch.add(getProperty(c, window, atoms[X11Atom::frameExtents], 4));
    batch.add(getProperty(c, window, XCB_ATOM_WM_CLASS, 256));
}

// An X error (a window destroyed after the listing) spoils one window; a timeout or a broken connection
// spoils the listing.
template <class Reply> bool fatal(const Reply& reply) {
    // A reply that arrived, or failed only with an X error, is not fatal.
    return !reply && reply.error().kind != X11Error::Kind::requestFailed;
}

// A window as listed, with the process the server knows as its client; its pid is the one it names.
struct ListedWindow {
    X11Window window;
    std::optional<pid_t> client;
};

// Reads the replies of one window; none when the window went away meanwhile.
std::expected<std::optional<ListedWindow>, X11Error> readWindow(const X11Connection& x, xcb_window_t id,
                                                                const X11Atoms& atoms, X11Batch& batch) {
    // Takes exactly the replies that sendWindowRequests queued for this window, even when some of
    // them failed, so the next window's replies stay aligned.
    std::optional<pid_t> client;
    if (x.answersClientPids) {
        auto ids = batch.next<xcb_res_query_client_ids_reply_t>();
        if (fatal(ids)) {
            return std::unexpected(ids.error());
        }
        client = ids ? x11ClientPids::pidIn(ids->get()) : std::nullopt;
    }
    auto attributes = batch.next<xcb_get_window_attributes_reply_t>();
    if (fatal(attributes)) {
        return std::unexpected(attributes.error());
    }
    auto geometry = batch.next<xcb_get_geometry_reply_t>();
    if (fatal(geometry)) {
        return std::unexpected(geometry.error());
    }
    auto origin = batch.next<xcb_translate_coordinates_reply_t>();
    if (fatal(origin)) {
        return std::unexpected(origin.error());
    }
    // These are the seven property replies, in sending order: pid, types, transient-for, desktop,
    // state, frame extents and class. One that failed with an X error stays empty.
    std::array<PropertyReply, requestsPerWindow - 3> properties;
    for (auto& property : properties) {
        auto reply = batch.next<xcb_get_property_reply_t>();
        if (fatal(reply)) {
            return std::unexpected(reply.error());
        }
        if (reply) {
            property = std::move(*reply);
        }
    }
    // Without attributes, geometry or position, the window is taken to have been destroyed after
    // the listing, so it is skipped rather than failing the whole listing.
    if (!attributes || !geometry || !origin) {
        return std::nullopt;
    }
    const auto& [pid, types, transient, desktop, states, extents, windowClass] = properties;
    X11Window window;
    window.id = id;
    window.pid = processIdOf(pid.get());
    // A nonzero WM_TRANSIENT_FOR makes the window transient; an absent property reads as 0.
    window.type = typeOf(propertyValues32(types.get()), firstPropertyValue32(transient.get()).value_or(0) != 0, atoms);
    window.windowClass = windowClassPart(windowClass.get());
    window.desktop = firstPropertyValue32(desktop.get());
    window.mapped = (*attributes)->map_state == XCB_MAP_STATE_VIEWABLE;
    const auto stateAtoms = propertyValues32(states.get());
    const auto hasState = [&](X11Atom state) {
        return std::ranges::find(stateAtoms, atoms[state]) != stateAtoms.end();
    };
    window.hidden = hasState(X11Atom::wmStateHidden);
    window.fullScreen = hasState(X11Atom::wmStateFullscreen);
    // The window counts as maximized only when both the vertical and the horizontal maximized
    // states are set.
    window.maximized = hasState(X11Atom::wmStateMaximizedVert) && hasState(X11Atom::wmStateMaximizedHorz);
    auto frame = propertyValues32(extents.get()); // left, right, top, bottom
    // Missing or short frame extents are padded with zeros, so a window without decorations keeps
    // its client rectangle.
    frame.resize(4, 0);
    const auto left = static_cast<int>(frame[0]);
    const auto right = static_cast<int>(frame[1]);
    const auto top = static_cast<int>(frame[2]);
    const auto bottom = static_cast<int>(frame[3]);
    // The outer frame on the root. For example, a client at (100, 50) sized 800x600 with extents
    // of 2, 2, 30 and 2 gives the rect (98, 20, 804, 632).
    window.frame = QRect((*origin)->dst_x - left, (*origin)->dst_y - top, (*geometry)->width + left + right,
                         (*geometry)->height + top + bottom);
    return ListedWindow{std::move(window), client};
}

// The session's connection, held for this reader alone, with its atoms.
struct Held {
    X11HeldConnection connection;
    const X11Atoms* atoms = nullptr;
};

// Takes the session's connection exclusively until the deadline. On first use, it interns the
// atoms and probes whether the server reports client pids.
std::expected<Held, X11Error> hold(const X11Windows::Sources& sources, X11Deadline deadline) {
    auto taken = X11HeldConnection::take(sources.session.get(), deadline);
    if (!taken) {
        return std::unexpected(taken.error());
    }
    Held held{std::move(*taken), nullptr};
    X11Connection& x = *held.connection;
    if (!x.atoms) {
        auto atoms = X11Atoms::intern(x, deadline);
        if (!atoms) {
            return std::unexpected(atoms.error());
        }
        auto clientPids = x11ClientPids::probe(x, deadline);
        if (!clientPids) {
            return std::unexpected(clientPids.error());
        }
        x.answersClientPids = *clientPids;
        // The atoms are stored last, so a failed intern or probe leaves x.atoms empty and the next
        // hold tries both again.
        x.atoms = *atoms;
    }
    held.atoms = &*x.atoms;
    return held;
}

// Each window's process, asking /proc once per pair of named and client process.
void resolveProcesses(const RunningApps& apps, std::vector<ListedWindow>& listed) {
    // Keys pair the named pid with the client pid, empty ones included. Windows of one process
    // therefore share a single windowProcess lookup.
    std::map<std::pair<std::optional<pid_t>, std::optional<pid_t>>, std::optional<pid_t>> known;
    for (auto& [window, client] : listed) {
        const auto key = std::pair(window.pid, client);
        auto [found, isNew] = known.try_emplace(key);
        if (isNew) {
            found->second = apps.windowProcess(window.pid, client);
        }
        window.pid = found->second;
    }
}

std::expected<Listed, X11Error> listWindows(const X11Windows::Sources& sources, Order order, bool withOwners,
                                            std::chrono::milliseconds timeout) {
    // One deadline covers taking the connection, reading the root and reading every window,
    // whatever the number of windows.
    const X11Deadline deadline = std::chrono::steady_clock::now() + timeout;
    std::vector<ListedWindow> found;
    Listed listed;
    {
        // The held connection and its batch live only in this block, so they are let go before
        // /proc is consulted below.
        auto held = hold(sources, deadline);
        if (!held) {
            return std::unexpected(held.error());
        }
        X11Connection& x = *held->connection;
        const X11Atoms& atoms = *held->atoms;
        auto root = readRoot(x, atoms, order, deadline);
        if (!root) {
            return std::unexpected(root.error());
        }
        listed.currentDesktop = root->currentDesktop;
        const auto& ids = root->ids;
        X11Batch batch(x, deadline);
        std::size_t sent = 0;
        for (std::size_t read = 0; read < ids.size(); ++read) {
            // This keeps at most windowsInFlight windows' requests outstanding ahead of the one
            // being read. With room for 3, reading window 0 first sends windows 0 to 2, and
            // reading window 1 sends window 3.
            for (; sent < ids.size() && sent < read + windowsInFlight; ++sent) {
                sendWindowRequests(x, atoms, ids[sent], batch);
            }
            auto window = readWindow(x, ids[read], atoms, batch);
            if (!window) {
                return std::unexpected(window.error());
            }
            if (*window) {
                found.push_back(std::move(**window));
            }
        }
    }
    // Pids are resolved only after the whole listing, because windowProcess may replace the pid
    // each window names.
    resolveProcesses(sources.apps, found);
    listed.windows.reserve(found.size());
    for (auto& window : found) {
        listed.windows.push_back(std::move(window.window));
    }
    // The owner lookup sees the classes of every listed process, and runs once per distinct pid.
    if (withOwners) {
        std::unordered_map<pid_t, std::string> classes;
        noteWindowClasses(listed.windows, classes);
        std::unordered_map<pid_t, pid_t> owners;
        for (auto& window : listed.windows) {
            if (!window.pid) {
                continue;
            }
            auto [owner, isNew] = owners.try_emplace(*window.pid, 0);
            if (isNew) {
                owner->second = windowOwner(sources.apps, *window.pid, classes);
            }
            window.owner = owner->second;
        }
    }
    return listed;
}

} // namespace

std::string_view name(X11WindowType type) {
    switch (type) {
    case X11WindowType::normal:
        return "normal";
    case X11WindowType::dialog:
        return "dialog";
    case X11WindowType::utility:
        return "utility";
    case X11WindowType::toolbar:
        return "toolbar";
    case X11WindowType::menu:
        return "menu";
    case X11WindowType::splash:
        return "splash";
    case X11WindowType::dock:
        return "dock";
    case X11WindowType::desktop:
        return "desktop";
    case X11WindowType::notification:
        return "notification";
    case X11WindowType::other:
        return "other";
    }
    // Reached only for a value outside the enumerators.
    return "other";
}

// Copies `apps` so that its windowClassOf answers only from `windowClasses`: a process missing
// there has no window, and one mapped to "" has a window but no class. Without a responsible
// process, the pid is its own owner.
pid_t windowOwner(const RunningApps& apps, pid_t pid, const std::unordered_map<pid_t, std::string>& windowClasses) {
    RunningApps withWindows = apps;
    withWindows.windowClassOf = [&windowClasses](pid_t process) -> std::optional<std::string> {
        const auto found = windowClasses.find(process);
        return found == windowClasses.end() ? std::nullopt : std::optional(found->second);
    };
    return withWindows.responsibleFor(pid).value_or(pid);
}

X11Windows::X11Windows() : X11Windows(Sources{X11Session::forThisDesktop(), RunningApps(), {}}) {}

X11Windows::X11Windows(Sources sources) : m_sources(std::move(sources)) {}

// Lists in stacking order with owners, then keeps only the windows shown on the current desktop,
// front to back.
std::expected<std::vector<X11Window>, X11Error> X11Windows::onScreen() const {
    auto listed = listWindows(m_sources, Order::stacking, true, m_sources.replyTimeout);
    if (!listed) {
        return std::unexpected(listed.error());
    }
    const auto current = listed->currentDesktop;
    std::vector<X11Window> shown;
    // The stacking list runs from bottom to top.
    for (auto& window : std::views::reverse(listed->windows)) {
        // A window counts as on this desktop when the current desktop is unknown, the window names
        // no desktop, it is on all desktops, or it is on the current one.
        const bool onThisDesktop =
            !current || !window.desktop || *window.desktop == X11Window::allDesktops || *window.desktop == *current;
        if (window.mapped && !window.hidden && onThisDesktop && window.type != X11WindowType::desktop) {
            shown.push_back(std::move(window));
        }
    }
    return shown;
}

std::expected<std::vector<X11Window>, X11Error> X11Windows::clients() const {
    auto listed = listWindows(m_sources, Order::clients, true, m_sources.replyTimeout);
    if (!listed) {
        return std::unexpected(listed.error());
    }
    return std::move(listed->windows);
}

std::expected<ProcessWindows, X11Error> X11Windows::byProcess(std::chrono::milliseconds timeout) const {
    // Owners are not resolved, because the result is keyed by each window's own process.
    auto listed = listWindows(m_sources, Order::clients, false, timeout);
    if (!listed) {
        return std::unexpected(listed.error());
    }
    ProcessWindows windows;
    noteWindowClasses(listed->windows, windows.classes);
    for (const auto& window : listed->windows) {
        // Only normal windows are counted; dialogs, docks and other types still give their process
        // a class entry.
        if (window.pid && window.type == X11WindowType::normal) {
            ++windows.normalWindows[*window.pid];
        }
    }
    return windows;
}

// Reads only _NET_ACTIVE_WINDOW and that window's pid, class and client ids, under one deadline,
// instead of listing every window.
std::expected<std::optional<pid_t>, X11Error> X11Windows::frontmostApp() const {
    const X11Deadline deadline = std::chrono::steady_clock::now() + m_sources.replyTimeout.get();
    std::optional<pid_t> named;
    std::optional<pid_t> client;
    std::optional<std::string> windowClass;
    {
        auto held = hold(m_sources, deadline);
        if (!held) {
            return std::unexpected(held.error());
        }
        X11Connection& x = *held->connection;
        std::optional<std::uint32_t> active;
        {
            X11Batch batch(x, deadline);
            batch.add(getProperty(x.get(), x.root(), (*held->atoms)[X11Atom::activeWindow], 1));
            auto reply = batch.next<xcb_get_property_reply_t>();
            if (!reply) {
                return std::unexpected(reply.error());
            }
            active = firstPropertyValue32(reply->get());
        }
        // An absent property and a window id of None both mean no window is active.
        if (!active || *active == XCB_NONE) {
            return std::nullopt;
        }
        X11Batch batch(x, deadline);
        batch.add(getProperty(x.get(), *active, (*held->atoms)[X11Atom::wmPid], 1));
        batch.add(getProperty(x.get(), *active, XCB_ATOM_WM_CLASS, 256));
        // The client-id query is added last, so its reply is taken after the pid and class
        // replies.
        if (x.answersClientPids) {
            batch.add(x11ClientPids::request(x, *active));
        }
        auto pidReply = batch.next<xcb_get_property_reply_t>();
        auto classReply = batch.next<xcb_get_property_reply_t>();
        if (fatal(pidReply)) {
            return std::unexpected(pidReply.error());
        }
        if (fatal(classReply)) {
            return std::unexpected(classReply.error());
        }
        if (x.answersClientPids) {
            auto ids = batch.next<xcb_res_query_client_ids_reply_t>();
            if (fatal(ids)) {
                return std::unexpected(ids.error());
            }
            client = ids ? x11ClientPids::pidIn(ids->get()) : std::nullopt;
        }
        // The client-id reply has already been taken above, so every queued reply is consumed
        // before this early return.
        if (!pidReply || !classReply) {
            return std::nullopt; // the window is gone
        }
        named = processIdOf(pidReply->get());
        windowClass = windowClassPart(classReply->get());
    }
    const auto pid = m_sources.apps.windowProcess(named, client);
    if (!pid) {
        return std::nullopt; // a window that names no process
    }
    // The class map holds only this process, so the owner lookup treats it as having a window with
    // the active window's class, or "" when it has none.
    return windowOwner(m_sources.apps, *pid, {{*pid, windowClass.value_or(std::string())}});
}

} // namespace tolvenmark
