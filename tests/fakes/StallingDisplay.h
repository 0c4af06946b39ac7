#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>

namespace tolvenmark::testing {

// A display in front of a real one that can stop reading what its clients send, as an X server does that
// hangs in the middle of a conversation: what it already answered still reaches the client, but nothing
// more is read and no new client is let in. Clients connect to name(); ended with the test.
class StallingDisplay {
public:
    // `display` is the real server (":N"), reached through its socket.
    explicit StallingDisplay(const std::string& display);
    ~StallingDisplay();
    StallingDisplay(const StallingDisplay&) = delete;
    StallingDisplay& operator=(const StallingDisplay&) = delete;

    bool isRunning() const { return !m_name.empty(); }
    const std::string& name() const { return m_name; } // ":M"

    // Reads `bytes` more of what clients send, then nothing until resume().
    void stallAfter(std::size_t bytes);
    void resume();

private:
    void run();
    void wake() const;

    std::string m_serverSocket;
    std::string m_name;
    int m_listener = -1;
    int m_wake[2]{-1, -1};
    std::mutex m_mutex;
    bool m_stalling = false;
    std::size_t m_budget = 0;
    std::atomic<bool> m_ending = false;
    std::thread m_thread;
};

} // namespace tolvenmark::testing
