#include "platform/x11/X11Windows.h"

#include "platform/x11/X11Batch.h"
#include "platform/x11/X11Property.h"
#include "platform/x11/X11Session.h"

#include <algorithm>
#include <ranges>
#include <xcb/xcb.h>

namespace tolvenmark {

namespace {

using PropertyReply = XcbReply<xcb_get_property_reply_t>;

// Property lengths are in 32-bit units; this is far beyond any real list.
constexpr std::uint32_t longestList = 1 << 16;

// Per window, in this order.
constexpr std::size_t requestsPerWindow = 10;

unsigned int getProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t atom,
                         std::uint32_t length = longestList) {
    return xcb_get_property(connection, 0, window, atom, XCB_GET_PROPERTY_TYPE_ANY, 0, length).sequence;
}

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
    return X11WindowType::other;
}

// Every process with a window, with the first class one of its windows names.
void noteWindowClasses(const std::vector<X11Window>& windows, std::unordered_map<pid_t, std::string>& classes) {
    for (const auto& window : windows) {
        if (!window.pid) {
            continue;
        }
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

enum class Order { stacking, clients };

struct RootLists {
    std::vector<xcb_window_t> ids;
    std::optional<std::uint32_t> currentDesktop;
};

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
    const bool hasStacking = (*stacking)->type != XCB_NONE;
    const bool hasClients = (*clients)->type != XCB_NONE;
    if (!hasStacking && !hasClients) {
        return std::unexpected(X11Error{X11Error::Kind::noWindowManager, 0});
    }
    const bool useStacking = order == Order::stacking ? hasStacking : !hasClients;
    return RootLists{propertyValues32(useStacking ? stacking->get() : clients->get()),
                     firstPropertyValue32(current->get())};
}

void sendWindowRequests(X11Connection& x, const X11Atoms& atoms, xcb_window_t window, X11Batch& batch) {
    xcb_connection_t* c = x.get();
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

// Reads the replies of one window; none when the window went away meanwhile.
std::expected<std::optional<X11Window>, X11Error> readWindow(xcb_window_t id, const X11Atoms& atoms, X11Batch& batch) {
    // An X error (a window destroyed after the listing) spoils one window; a timeout or a broken
    // connection spoils the listing.
    const auto fatal = [](const auto& reply) { return !reply && reply.error().kind != X11Error::Kind::requestFailed; };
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
    if (!attributes || !geometry || !origin) {
        return std::nullopt;
    }
    const auto& [pid, types, transient, desktop, states, extents, windowClass] = properties;
    X11Window window;
    window.id = id;
    window.pid = processIdOf(pid.get());
    window.type = typeOf(propertyValues32(types.get()), firstPropertyValue32(transient.get()).value_or(0) != 0, atoms);
    window.windowClass = windowClassPart(windowClass.get());
    window.desktop = firstPropertyValue32(desktop.get());
    window.mapped = (*attributes)->map_state == XCB_MAP_STATE_VIEWABLE;
    const auto stateAtoms = propertyValues32(states.get());
    window.hidden = std::ranges::find(stateAtoms, atoms[X11Atom::wmStateHidden]) != stateAtoms.end();
    auto frame = propertyValues32(extents.get()); // left, right, top, bottom
    frame.resize(4, 0);
    const auto left = static_cast<int>(frame[0]);
    const auto right = static_cast<int>(frame[1]);
    const auto top = static_cast<int>(frame[2]);
    const auto bottom = static_cast<int>(frame[3]);
    window.frame = QRect((*origin)->dst_x - left, (*origin)->dst_y - top, (*geometry)->width + left + right,
                         (*geometry)->height + top + bottom);
    return window;
}

// The session's connection, held for this reader alone, with its atoms.
struct Held {
    std::shared_ptr<X11Connection> connection;
    std::unique_lock<std::timed_mutex> lock; // released before the connection
    const X11Atoms* atoms = nullptr;
};

std::expected<Held, X11Error> hold(const X11Windows::Sources& sources, X11Deadline deadline) {
    if (!sources.session) {
        return std::unexpected(X11Error{X11Error::Kind::unavailable, 0});
    }
    auto connection = sources.session->connection(deadline);
    if (!connection) {
        return std::unexpected(connection.error());
    }
    Held held{*connection, (*connection)->lockUntil(deadline), nullptr};
    if (!held.lock.owns_lock()) {
        return std::unexpected(X11Error{X11Error::Kind::timedOut, 0});
    }
    X11Connection& x = *held.connection;
    if (!x.atoms) {
        auto atoms = X11Atoms::intern(x, deadline);
        if (!atoms) {
            return std::unexpected(atoms.error());
        }
        x.atoms = *atoms;
    }
    held.atoms = &*x.atoms;
    return held;
}

std::expected<Listed, X11Error> listWindows(const X11Windows::Sources& sources, Order order, bool withOwners) {
    const X11Deadline deadline = std::chrono::steady_clock::now() + sources.replyTimeout;
    Listed listed;
    {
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
        X11Batch batch(x, deadline);
        for (const xcb_window_t id : root->ids) {
            sendWindowRequests(x, atoms, id, batch);
        }
        for (const xcb_window_t id : root->ids) {
            auto window = readWindow(id, atoms, batch);
            if (!window) {
                return std::unexpected(window.error());
            }
            if (*window) {
                listed.windows.push_back(std::move(**window));
            }
        }
    }
    if (withOwners) {
        std::unordered_map<pid_t, std::string> classes;
        noteWindowClasses(listed.windows, classes);
        std::unordered_map<pid_t, pid_t> owners;
        for (auto& window : listed.windows) {
            if (!window.pid) {
                continue;
            }
            auto [found, isNew] = owners.try_emplace(*window.pid, 0);
            if (isNew) {
                found->second = windowOwner(sources.apps, *window.pid, classes);
            }
            window.owner = found->second;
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
    return "other";
}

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

std::expected<std::vector<X11Window>, X11Error> X11Windows::onScreen() const {
    auto listed = listWindows(m_sources, Order::stacking, true);
    if (!listed) {
        return std::unexpected(listed.error());
    }
    const auto current = listed->currentDesktop;
    std::vector<X11Window> shown;
    // The stacking list runs from bottom to top.
    for (auto& window : std::views::reverse(listed->windows)) {
        const bool onThisDesktop =
            !current || !window.desktop || *window.desktop == X11Window::allDesktops || *window.desktop == *current;
        if (window.mapped && !window.hidden && onThisDesktop && window.type != X11WindowType::desktop) {
            shown.push_back(std::move(window));
        }
    }
    return shown;
}

std::expected<std::vector<X11Window>, X11Error> X11Windows::clients() const {
    auto listed = listWindows(m_sources, Order::clients, true);
    if (!listed) {
        return std::unexpected(listed.error());
    }
    return std::move(listed->windows);
}

std::expected<std::unordered_map<pid_t, std::int64_t>, X11Error> X11Windows::normalWindowCounts() const {
    auto windows = clients();
    if (!windows) {
        return std::unexpected(windows.error());
    }
    std::unordered_map<pid_t, std::int64_t> counts;
    for (const auto& window : *windows) {
        if (window.owner && window.type == X11WindowType::normal) {
            ++counts[*window.owner];
        }
    }
    return counts;
}

std::expected<std::optional<pid_t>, X11Error> X11Windows::frontmostApp() const {
    const X11Deadline deadline = std::chrono::steady_clock::now() + m_sources.replyTimeout;
    pid_t pid = 0;
    std::unordered_map<pid_t, std::string> classes;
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
        if (!active || *active == XCB_NONE) {
            return std::nullopt;
        }
        X11Batch batch(x, deadline);
        batch.add(getProperty(x.get(), *active, (*held->atoms)[X11Atom::wmPid], 1));
        batch.add(getProperty(x.get(), *active, XCB_ATOM_WM_CLASS, 256));
        auto pidReply = batch.next<xcb_get_property_reply_t>();
        auto classReply = batch.next<xcb_get_property_reply_t>();
        for (const auto* reply : {&pidReply, &classReply}) {
            if (!*reply && reply->error().kind != X11Error::Kind::requestFailed) {
                return std::unexpected(reply->error());
            }
        }
        const auto found = pidReply ? processIdOf(pidReply->get()) : std::nullopt;
        if (!found) {
            return std::nullopt; // gone, or a window that names no process
        }
        pid = *found;
        classes.emplace(pid, (classReply ? windowClassPart(classReply->get()) : std::nullopt).value_or(std::string()));
    }
    return windowOwner(m_sources.apps, pid, classes);
}

std::expected<std::unordered_map<pid_t, std::string>, X11Error> X11Windows::windowClasses() const {
    auto listed = listWindows(m_sources, Order::clients, false);
    if (!listed) {
        return std::unexpected(listed.error());
    }
    std::unordered_map<pid_t, std::string> classes;
    noteWindowClasses(listed->windows, classes);
    return classes;
}

} // namespace tolvenmark
