#pragma once

#include <QRect>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <sys/types.h>
#include <vector>

class QProcess;
struct xcb_connection_t;

namespace tolvenmark::testing {

// An X server of the test's own (Xvfb on a display it picks itself), ended with the test. Not running
// when Xvfb is not installed or did not come up in time: the test fails then, as scripts/install-deps
// installs Xvfb, so that no test of the desktop's windows is quietly left out.
class XvfbDisplay {
public:
    XvfbDisplay();
    ~XvfbDisplay();
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    bool isRunning() const { return !m_name.empty(); }
    const std::string& name() const { return m_name; } // ":N"

    // Stops and continues the server process: a server that does not answer.
    void freeze() const;
    void thaw() const;

private:
    std::unique_ptr<QProcess> m_process;
    std::string m_name;
};

// Plays the window manager on a display without one: creates client windows and writes the EWMH
// properties on them and on the root window. Each call is done on the server when it returns.
class FakeWindowManager {
public:
    struct Window {
        QRect geometry{0, 0, 100, 100}; // the client area in root coordinates
        std::optional<pid_t> pid{};
        std::optional<std::uint32_t> desktop{};
        std::vector<std::string> types{}; // "_NET_WM_WINDOW_TYPE_DIALOG", ...; empty: no property
        std::optional<std::uint32_t> transientFor{};
        std::optional<std::array<std::uint32_t, 4>> frameExtents{}; // left, right, top, bottom
        std::optional<std::string> windowClass{};                   // the class part of WM_CLASS
        bool mapped = true;
        bool hidden = false;
        std::vector<std::string> states{}; // further _NET_WM_STATE atoms: "_NET_WM_STATE_FULLSCREEN", ...
    };

    // A request a client sent to the root window for the window manager (a client message).
    struct ClientMessage {
        std::uint32_t window = 0;
        std::string type; // the message's atom, "_NET_CLOSE_WINDOW"
        std::array<std::uint32_t, 5> data{};

        bool operator==(const ClientMessage&) const = default;
    };

    explicit FakeWindowManager(const std::string& display);
    ~FakeWindowManager();
    FakeWindowManager(const FakeWindowManager&) = delete;
    FakeWindowManager& operator=(const FakeWindowManager&) = delete;

    std::uint32_t create(const Window& window);
    void destroy(std::uint32_t window);
    // _NET_CLIENT_LIST in the order given and _NET_CLIENT_LIST_STACKING from bottom to top.
    void setClients(const std::vector<std::uint32_t>& clients, const std::vector<std::uint32_t>& stacking);
    void setCurrentDesktop(std::uint32_t desktop);
    void setActiveWindow(std::uint32_t window);
    void setPid(std::uint32_t window, pid_t pid);
    // Replaces the window's _NET_WM_STATE.
    void setStates(std::uint32_t window, const std::vector<std::string>& states);
    // Moves and resizes the window, as a window manager does to a client it maximizes.
    void configure(std::uint32_t window, QRect geometry);

    // Takes the requests that clients send to the root window from now on, as a window manager does.
    void listen();
    // Every request taken since listen(), in the order sent. Makes a round trip first, so a request whose
    // sender saw the server take it is in.
    const std::vector<ClientMessage>& clientMessages();

private:
    std::uint32_t atom(const std::string& name);
    void setCardinals(std::uint32_t window, const std::string& property, std::uint32_t type,
                      const std::vector<std::uint32_t>& values);
    void sync();

    xcb_connection_t* m_connection;
    std::uint32_t m_root = 0;
    std::vector<ClientMessage> m_messages;
};

// "_NET_CLOSE_WINDOW to 2097152 [0, 2, 0, 0, 0]", for test failures.
void PrintTo(const FakeWindowManager::ClientMessage& message, std::ostream* out);

} // namespace tolvenmark::testing
