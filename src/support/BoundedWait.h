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

// Runs `work` on a thread of its own and waits at most `seconds` for its result; none when it has not
// finished by then, and the late result is dropped when the thread ends. For the last steps before the
// process ends, where a call stuck on a hung volume must not hold up the quit: the global thread pool, which
// the process waits for at exit, is not used. `work` must be safe on any thread and own what it uses.
template <class T> std::optional<T> waitOffMain(std::function<T()> work, double seconds) {
    struct Shared {
        std::mutex mutex;
        std::condition_variable done;
        std::optional<T> result;
    };
    auto shared = std::make_shared<Shared>();
    try {
        std::thread([shared, work = std::move(work)] {
            T value = work();
            const std::lock_guard lock(shared->mutex);
            shared->result.emplace(std::move(value));
            shared->done.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        return std::nullopt; // no thread to be had
    }
    std::unique_lock lock(shared->mutex);
    shared->done.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return shared->result.has_value(); });
    return shared->result;
}

} // namespace tolvenmark
