/*
 * Starts a private Xvfb server for a test and plays the window manager on a display. XvfbDisplay
 * launches Xvfb in its own process group and reads the display number the server prints on its
 * standard output once it accepts connections. Its destructor continues a server that freeze()
 * stopped, then ends the group. FakeWindowManager opens its own xcb connection, creates windows
 * and writes EWMH properties on them and on the root window, and ends each public call with a
 * round trip. After listen(), clientMessages() drains the event queue and keeps only client
 * messages, adding to one list across calls.
 */
#include "fakes/XvfbDisplay.h"

#include "fakes/ProcessGroup.h"
#include "fakes/XcbRequests.h"

#include <QProcess>
#include <QStandardPaths>
#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <xcb/xcb.h>

namespace tolvenmark::testing {

namespace {

// How long the constructor waits for Xvfb to print its display number; past this the display
// counts as not running.
constexpr int startupLimitMs = 15000;

} // namespace

// With no Xvfb on the PATH, m_process stays null and m_name stays empty, so isRunning() is false
// and the destructor does nothing.
XvfbDisplay::XvfbDisplay() {
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty()) {
        return;
    }
    m_process = std::make_unique<QProcess>();
    // Put in its own group so that endProcessGroup in the destructor ends the server as a group.
    runInOwnProcessGroup(*m_process);
    m_process->setProcessChannelMode(QProcess::SeparateChannels);
    // Only standard error is discarded: standard output must stay readable, because "-displayfd 1"
    // has the server write the display number to descriptor 1.
    m_process->setStandardErrorFile(QProcess::nullDevice());
    // -displayfd: the server picks a free display and writes its number once it accepts connections.
    m_process->start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                            QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                            QStringLiteral("1280x800x24")});
    // For example, a line "99\n" gives ":99". If no line comes within the limit, m_name stays
    // empty although the process may still be alive, and the destructor still ends it.
    if (const auto number = firstLineOf(*m_process, startupLimitMs)) {
        m_name = ":" + number->trimmed().toStdString();
    }
}

// thaw() comes first, so a test that ends while the server is frozen does not leave it stopped.
XvfbDisplay::~XvfbDisplay() {
    if (m_process) {
        thaw();
        endProcessGroup(*m_process);
    }
}

// processId() is 0 when no process runs. The guard keeps kill from getting 0, which under POSIX
// would signal the caller's whole process group.
void XvfbDisplay::freeze() const {
    if (m_process && m_process->processId() > 1) {
        ::kill(static_cast<pid_t>(m_process->processId()), SIGSTOP);
    }
}

// Same guard as freeze(). SIGCONT resumes a process stopped by SIGSTOP and does nothing to one
// that is running.
void XvfbDisplay::thaw() const {
    if (m_process && m_process->processId() > 1) {
        ::kill(static_cast<pid_t>(m_process->processId()), SIGCONT);
    }
}

// Throws rather than leaving an object with a broken connection. xcb_connect reports the screen
// from the display name, and the loop steps the roots iterator that many times to keep that
// screen's root window.
FakeWindowManager::FakeWindowManager(const std::string& display) {
    int screen = 0;
    m_connection = xcb_connect(display.c_str(), &screen);
    if (xcb_connection_has_error(m_connection)) {
        throw std::runtime_error("cannot reach the test display " + display);
    }
    auto roots = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    for (int i = 0; i < screen; ++i) {
        xcb_screen_next(&roots);
    }
    m_root = roots.data->root;
}

// Only reached for a connection the constructor accepted, because a constructor that throws runs
// no destructor.
FakeWindowManager::~FakeWindowManager() {
    xcb_disconnect(m_connection);
}

std::uint32_t FakeWindowManager::atom(const std::string& name) {
    return internAtom(m_connection, name);
}

// Always writes format 32 and replaces the whole property. It serves CARDINAL, WINDOW and ATOM
// types alike. An empty vector writes a property with zero items rather than deleting it. It does
// no round trip; callers do.
void FakeWindowManager::setCardinals(std::uint32_t window, const std::string& property, std::uint32_t type,
                                     const std::vector<std::uint32_t>& values) {
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, atom(property), type, 32,
                        static_cast<std::uint32_t>(values.size()), values.data());
}

void FakeWindowManager::sync() {
    roundTrip(m_connection);
}

// The window is a child of the root with border 0 and no attributes, and its geometry is narrowed
// to X's 16-bit fields. Every property is written before the map request, so anyone watching maps
// finds them in place. A single sync covers all of it, apart from setStates, which syncs on its
// own.
std::uint32_t FakeWindowManager::create(const Window& spec) {
    const std::uint32_t id = xcb_generate_id(m_connection);
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, id, m_root, static_cast<std::int16_t>(spec.geometry.x()),
                      static_cast<std::int16_t>(spec.geometry.y()), static_cast<std::uint16_t>(spec.geometry.width()),
                      static_cast<std::uint16_t>(spec.geometry.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    if (spec.pid) {
        setCardinals(id, "_NET_WM_PID", XCB_ATOM_CARDINAL, {static_cast<std::uint32_t>(*spec.pid)});
    }
    if (spec.desktop) {
        setCardinals(id, "_NET_WM_DESKTOP", XCB_ATOM_CARDINAL, {*spec.desktop});
    }
    // Names are interned in the given order, so the property lists the types as the caller wrote
    // them.
    if (!spec.types.empty()) {
        std::vector<std::uint32_t> types;
        for (const auto& type : spec.types) {
            types.push_back(atom(type));
        }
        setCardinals(id, "_NET_WM_WINDOW_TYPE", XCB_ATOM_ATOM, types);
    }
    if (spec.transientFor) {
        // WM_TRANSIENT_FOR is a core atom, so it is written directly with type WINDOW instead of
        // through setCardinals.
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1,
                            &*spec.transientFor);
    }
    if (spec.frameExtents) {
        setCardinals(id, "_NET_FRAME_EXTENTS", XCB_ATOM_CARDINAL,
                     std::vector<std::uint32_t>(spec.frameExtents->begin(), spec.frameExtents->end()));
    }
    if (spec.windowClass) {
        // WM_CLASS holds two NUL-terminated strings, instance then class, with the instance fixed.
        // For example, class "Foo" gives the 13 bytes "instance\0Foo\0".
        const std::string value = "instance" + std::string(1, '\0') + *spec.windowClass + std::string(1, '\0');
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                            static_cast<std::uint32_t>(value.size()), value.data());
    }
    // Works on a copy so that the hidden state can lead the list without changing the caller's
    // spec.
    std::vector<std::string> states = spec.states;
    if (spec.hidden) {
        states.insert(states.begin(), "_NET_WM_STATE_HIDDEN");
    }
    if (!states.empty()) {
        setStates(id, states);
    }
    // With mapped false the window exists and carries its properties but is never shown.
    if (spec.mapped) {
        xcb_map_window(m_connection, id);
    }
    sync();
    return id;
}

void FakeWindowManager::destroy(std::uint32_t window) {
    xcb_destroy_window(m_connection, window);
    sync();
}

// The two lists are written independently. Nothing checks that they hold the same windows.
void FakeWindowManager::setClients(const std::vector<std::uint32_t>& clients,
                                   const std::vector<std::uint32_t>& stacking) {
    setCardinals(m_root, "_NET_CLIENT_LIST", XCB_ATOM_WINDOW, clients);
    setCardinals(m_root, "_NET_CLIENT_LIST_STACKING", XCB_ATOM_WINDOW, stacking);
    sync();
}

void FakeWindowManager::setCurrentDesktop(std::uint32_t desktop) {
    setCardinals(m_root, "_NET_CURRENT_DESKTOP", XCB_ATOM_CARDINAL, {desktop});
    sync();
}

void FakeWindowManager::setActiveWindow(std::uint32_t window) {
    setCardinals(m_root, "_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW, {window});
    sync();
}

void FakeWindowManager::setPid(std::uint32_t window, pid_t pid) {
    setCardinals(window, "_NET_WM_PID", XCB_ATOM_CARDINAL, {static_cast<std::uint32_t>(pid)});
    sync();
}

// An empty list leaves an empty _NET_WM_STATE, which clears every state.
void FakeWindowManager::setStates(std::uint32_t window, const std::vector<std::string>& states) {
    std::vector<std::uint32_t> atoms;
    for (const auto& state : states) {
        atoms.push_back(atom(state));
    }
    setCardinals(window, "_NET_WM_STATE", XCB_ATOM_ATOM, atoms);
    sync();
}

// xcb takes the values in the order of the mask bits from lowest to highest, so x, y, width and
// height must stay in this order.
void FakeWindowManager::configure(std::uint32_t window, QRect geometry) {
    const std::uint32_t values[] = {static_cast<std::uint32_t>(geometry.x()), static_cast<std::uint32_t>(geometry.y()),
                                    static_cast<std::uint32_t>(geometry.width()),
                                    static_cast<std::uint32_t>(geometry.height())};
    xcb_configure_window(m_connection, window,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                         values);
    sync();
}

// Selecting SubstructureNotify on the root is enough to receive client messages sent there with
// that mask, without taking the redirect a real window manager holds. The connection also gets
// create, map and destroy notifications, which clientMessages() drops.
void FakeWindowManager::listen() {
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
    sync();
}

// The sync first makes the server deliver everything it has taken so far, and the poll then drains
// the queue without blocking. The 0x7f mask strips the bit that marks events sent by clients. Each
// message costs a blocking atom-name request, and a failed reply leaves its type empty. Every
// event is freed, kept or not. m_messages is never cleared, so earlier messages stay in the list.
const std::vector<FakeWindowManager::ClientMessage>& FakeWindowManager::clientMessages() {
    sync();
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
        if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
            const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
            ClientMessage taken;
            taken.window = message->window;
            for (std::size_t i = 0; i < taken.data.size(); ++i) {
                taken.data[i] = message->data.data32[i];
            }
            auto* name = xcb_get_atom_name_reply(m_connection, xcb_get_atom_name(m_connection, message->type), nullptr);
            if (name) {
                taken.type.assign(xcb_get_atom_name_name(name),
                                  static_cast<std::size_t>(xcb_get_atom_name_name_length(name)));
                std::free(name);
            }
            m_messages.push_back(std::move(taken));
        }
        std::free(event);
    }
    return m_messages;
}

// Lets gtest print a message readably when an equality check fails.
void PrintTo(const FakeWindowManager::ClientMessage& message, std::ostream* out) {
    *out << message.type << " to " << message.window << " [";
    for (std::size_t i = 0; i < message.data.size(); ++i) {
        *out << (i ? ", " : "") << message.data[i];
    }
    *out << "]";
}

} // namespace tolvenmark::testing
