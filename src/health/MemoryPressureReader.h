#pragma once

#include "health/MemoryPressure.h"
#include "platform/FileSystemRoot.h"
#include "platform/kernel/KernelPressureReader.h"

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <variant>

namespace tolvenmark {

// Asks the kernel for the current memory-pressure level on demand.
class MemoryPressureReader {
public:
    // The kernel answered a number that names no level.
    struct UnknownLevel {
        std::int32_t value = 0;
        bool operator==(const UnknownLevel&) const = default;
    };

    // Why a read failed: the kernel's files could not be read or parsed (unreadable, malformed), or the
    // level is unknown. Its log text is the case name with its payload: "unreadable(file: /proc/meminfo,
    // errno: 2)", "unknownLevel(3)".
    struct ReadError {
        std::variant<KernelPressureError, UnknownLevel> value;

        bool operator==(const ReadError&) const = default;
        std::string text() const;
    };

    // What the kernel answered: the raw level (1, 2 or 4 when all is well), and when its figures were read, on
    // the reader's clock, where the query knows.
    struct Answer {
        Answer(std::int32_t raw = 1, std::optional<double> at = std::nullopt) : raw(raw), at(at) {}

        std::int32_t raw;
        std::optional<double> at;
        bool operator==(const Answer&) const = default;
    };

    // The answer after the raw level of the previous reading.
    using Query = std::function<std::expected<Answer, KernelPressureError>(std::int32_t previousRaw)>;

    // Reads the real kernel, or the files below a fixture root dated by `clock` (seconds, only forward;
    // CLOCK_MONOTONIC by default).
    MemoryPressureReader() : MemoryPressureReader(FileSystemRoot{}) {}
    explicit MemoryPressureReader(FileSystemRoot root, std::function<double()> clock = {});
    explicit MemoryPressureReader(Query query);

    // `previous` is the level of the last reading: the kernel's classes are sticky (entered at one limit,
    // left at a lower one) so that a level does not flicker. The real kernel's reader also remembers the stall
    // time of the latest periods and how long the memory counters have been low, on which a level is entered.
    std::expected<MemoryPressure, ReadError> read(MemoryPressure previous);
    // When the latest read took the kernel's figures, where it succeeded and the query says.
    std::optional<double> takenAt() const { return m_takenAt; }

private:
    Query m_query;
    std::optional<double> m_takenAt;
};

} // namespace tolvenmark
