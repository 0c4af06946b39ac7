#pragma once

#include "platform/FileSystemRoot.h"
#include "support/Date.h"

#include <expected>
#include <functional>
#include <string>

namespace tolvenmark {

struct UptimeClocks {
    Clock now = systemNow;
    std::function<double()> sinceBoot = bootClockSeconds; // keeps running while asleep
    std::function<double()> awake = monotonicSeconds;     // stops while asleep
};

// When the machine booted, which boot this is, and how long it has been up and awake. Keeps nothing
// between calls and may run on any thread.
class UptimeReader {
public:
    struct ReadError {
        enum class Kind {
            clockUnavailable, // the boot clock gave no time
            bootIdUnreadable,
            bootIdEmpty,
        };
        Kind kind;
        int error = 0; // errno, for bootIdUnreadable

        bool operator==(const ReadError&) const = default;
        std::string text() const; // "clockUnavailable", "bootIdUnreadable(errno: 2)", "bootIdEmpty"
    };

    explicit UptimeReader(FileSystemRoot root = {}, UptimeClocks clocks = {});

    // The wall-clock time less the time since boot, sleep included.
    std::expected<Date, ReadError> bootTime() const;
    // Changes at every boot and stays the same across sleep.
    std::expected<std::string, ReadError> bootSessionID() const;
    // Seconds since boot, sleep included.
    double uptime() const;
    // Seconds since boot, sleep excluded.
    double timeAwake() const;

private:
    FileSystemRoot m_root;
    UptimeClocks m_clocks;
};

} // namespace tolvenmark
