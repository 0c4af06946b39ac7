#pragma once

#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

namespace tolvenmark::testing {

// A real child process for tests of process control. It dies with the test (even when the test crashes)
// and is killed and collected when dropped. Unlike QProcess, nothing collects it behind the test's back, so
// an exited child stays a zombie until waitForExit().
class ChildProcess {
public:
    struct Options {
        bool ignoresTerm = false; // SIGTERM ignored, as by an app that waits on a dialog
    };

    // Runs `program` (an absolute path) with `arguments`.
    ChildProcess(const std::string& program, const std::vector<std::string>& arguments, Options options);
    ChildProcess(const std::string& program, const std::vector<std::string>& arguments)
        : ChildProcess(program, arguments, Options{}) {}
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return m_pid; }
    bool isStarted() const { return m_pid > 0; }
    // Waits (running the event loop) until the child runs its program, its exec done; false at the timeout.
    bool waitForExec(std::chrono::milliseconds timeout = std::chrono::milliseconds(10000)) const;

    // The kernel's state letter from /proc/<pid>/stat ('S', 'Z', ...); '?' once collected or unreadable.
    char state() const;
    bool isZombie() const { return state() == 'Z'; }
    // Neither ended nor collected.
    bool isAlive() const {
        const char now = state();
        return now != 'Z' && now != 'X' && now != '?';
    }
    // Waits until it exited and collects it; false at the timeout. The event loop does not run meanwhile.
    bool waitForExit(std::chrono::milliseconds timeout = std::chrono::milliseconds(10000));
    // The signal that ended it, once collected; 0 when it exited by itself or still runs.
    int endingSignal() const { return m_endingSignal; }

    // The absolute path of a program on PATH, links resolved, as /proc/<pid>/exe shows it.
    static std::string programPath(const std::string& name);

private:
    std::string m_program;
    pid_t m_pid = -1;
    bool m_collected = false;
    int m_endingSignal = 0;
};

} // namespace tolvenmark::testing
