#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvenmark {

// The processes recording from a real microphone, asked of the user's sound server (PulseAudio, or
// PipeWire's pulse server) over libpulse with a main loop of its own. The server is never started for
// us (no autospawn). Each read runs on a thread of its own and is waited for at most `timeout`; while a
// read that overran is still stuck, the next one fails at once rather than pile up threads. Copies share
// that guard. Safe from any thread.
class MicrophoneUsers {
public:
    enum class Error { unavailable, timedOut, stillReading };

    // `server` as libpulse takes it ("unix:/run/user/1000/pulse/native"); none: the user's own, found as
    // every client finds it.
    explicit MicrophoneUsers(std::optional<std::string> server = std::nullopt,
                             std::chrono::milliseconds timeout = std::chrono::milliseconds(250));

    std::expected<std::vector<std::int32_t>, Error> read() const;

private:
    std::optional<std::string> m_server;
    std::chrono::milliseconds m_timeout;
    std::shared_ptr<std::atomic<bool>> m_reading;
};

std::string_view name(MicrophoneUsers::Error error);

} // namespace tolvenmark
