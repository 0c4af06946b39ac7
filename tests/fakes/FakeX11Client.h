#pragma once

#include <QStringList>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>

class QProcess;

namespace tolvenmark::testing {

// A real X client in a process of its own, with one window made as an app makes it: the X server knows
// that process as the window's client (FakeWindowManager's windows are all the test process's). Ended
// with the test.
class FakeX11Client {
public:
    // `namedPid` is written as the window's _NET_WM_PID; none leaves the window naming no process.
    FakeX11Client(const std::string& display, std::optional<pid_t> namedPid = std::nullopt,
                  const std::string& windowClass = {});
    // A window that names the client's own process, and, with `keepsOpen`, ignores a request to close it (the
    // window manager asks with WM_DELETE_WINDOW and the client never answers).
    FakeX11Client(const std::string& display, const std::string& windowClass, bool keepsOpen);
    ~FakeX11Client();
    FakeX11Client(const FakeX11Client&) = delete;
    FakeX11Client& operator=(const FakeX11Client&) = delete;

    // The client's executable, for a desktop entry that names it.
    static std::string programPath();

    // The window is on the server; false when the client did not start or made no window in time.
    bool isRunning() const { return m_window != 0; }
    std::uint32_t window() const { return m_window; }
    pid_t pid() const;

private:
    void start(const QStringList& arguments);

    std::unique_ptr<QProcess> m_process;
    std::uint32_t m_window = 0;
};

} // namespace tolvenmark::testing
