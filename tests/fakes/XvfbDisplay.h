#pragma once

#include <QRect>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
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

private:
    std::uint32_t atom(const std::string& name);
    void setCardinals(std::uint32_t window, const std::string& property, std::uint32_t type,
                      const std::vector<std::uint32_t>& values);
    void sync();

    xcb_connection_t* m_connection;
    std::uint32_t m_root = 0;
};

} // namespace tolvenmark::testing
