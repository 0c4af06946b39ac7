#pragma once

#include "platform/FileSystemRoot.h"
#include "platform/kernel/PressureClassifier.h"

#include <expected>
#include <functional>
#include <string>

namespace tolvenmark {

// Why the kernel's memory state could not be read. An absent pressure-stall file is no error (the memory
// rules then decide alone); an absent or unreadable meminfo, or text that does not parse, is.
struct KernelPressureError {
    enum class Kind { unreadable, malformed };
    Kind kind;
    std::string file;   // as on a real system, "/proc/meminfo"
    int error = 0;      // errno, for unreadable
    std::string reason; // for malformed

    bool operator==(const KernelPressureError&) const = default;
    // "unreadable(file: /proc/meminfo, errno: 2)", "malformed(file: /proc/meminfo, reason: no MemTotal)"
    std::string text() const;
};

// Reads /proc/pressure/memory and /proc/meminfo below a root and classifies them.
class KernelPressureReader {
public:
    static constexpr const char* pressureFile = "/proc/pressure/memory";
    static constexpr const char* memInfoFile = "/proc/meminfo";

    // `clock` dates each sample where it reads the stall totals, in seconds, and only moves forward; the default
    // is CLOCK_MONOTONIC.
    explicit KernelPressureReader(FileSystemRoot root = {}, std::function<double()> clock = {});

    std::expected<PressureSample, KernelPressureError> sample() const;
    // The course after `previous` (what the readings before left: the level for hysteresis, the stall periods
    // and the memory counters' run).
    std::expected<PressureCourse, KernelPressureError> read(const PressureCourse& previous) const;

    const FileSystemRoot& root() const { return m_root; }

private:
    FileSystemRoot m_root;
    std::function<double()> m_clock;
};

} // namespace tolvenmark
