#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

namespace tolvenmark {

// One call of `work`, begun at construction on a thread of its own, whose result the caller waits for with a
// bound; several begun one after another run at once. The global thread pool, which the process waits for at
// exit, is not used: a call stuck on a hung volume or server holds up neither its caller past the bound nor
// the quit. A late result is dropped when the thread ends. `work` must be safe on any thread and own what it
// uses.
template <class T> class BoundedCall {
public:
    explicit BoundedCall(std::function<T()> work) : m_shared(std::make_shared<Shared>()) {
        try {
            std::thread([shared = m_shared, work = std::move(work)] {
                T value = work();
                const std::lock_guard lock(shared->mutex);
                shared->result.emplace(std::move(value));
                shared->done.notify_all();
            }).detach();
        } catch (const std::system_error&) {
            // No thread to be had: the wait finds nothing.
        }
    }

    // The result once it is in; none when it is not by `deadline`.
    std::optional<T> waitUntil(std::chrono::steady_clock::time_point deadline) {
        std::unique_lock lock(m_shared->mutex);
        m_shared->done.wait_until(lock, deadline, [this] { return m_shared->result.has_value(); });
        return m_shared->result;
    }

private:
    struct Shared {
        std::mutex mutex;
        std::condition_variable done;
        std::optional<T> result;
    };
    std::shared_ptr<Shared> m_shared;
};

// Runs `work` on a thread of its own (BoundedCall) and waits at most `seconds` for its result; none when it
// has not finished by then. For the last steps before the process ends, and for readers that must answer a
// caller on the main thread within their bound.
template <class T> std::optional<T> waitOffMain(std::function<T()> work, double seconds) {
    const auto deadline =
        std::chrono::steady_clock::now() +
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
    return BoundedCall<T>(std::move(work)).waitUntil(deadline);
}

} // namespace tolvenmark
