#pragma once

#include <QtGlobal>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class QProcess;

namespace tolvenmark::testing {

// openbox managing the test's display, ended with the test. Running only once openbox has finished starting:
// what reaches it while it starts (a window mapped as soon as it announced itself) it reads into a queue of
// its own that it works off only when the next event arrives, so such a window can stay unmanaged for good.
// Not running when openbox is not installed or did not finish starting in time.
class Openbox {
public:
    explicit Openbox(const std::string& display);
    ~Openbox();
    Openbox(const Openbox&) = delete;
    Openbox& operator=(const Openbox&) = delete;

    bool isRunning() const;

    // Stops openbox where it is (SIGSTOP) until the returned guard goes, or 5 s at most: what reaches it
    // meanwhile waits, as on a machine too loaded to run it. Stopped while it holds the server grabbed, it
    // would stop every client, the test's own too: the limit lets such a test fail, not hang.
    class Paused {
    public:
        explicit Paused(const Openbox& openbox);
        ~Paused();
        Paused(const Paused&) = delete;
        Paused& operator=(const Paused&) = delete;

    private:
        qint64 m_pid;
        std::mutex m_mutex;
        std::condition_variable m_ended;
        bool m_done = false;
        std::thread m_limit;
    };
    Paused pause() const { return Paused(*this); }

private:
    std::unique_ptr<QProcess> m_process;
    bool m_started = false;
};

} // namespace tolvenmark::testing
