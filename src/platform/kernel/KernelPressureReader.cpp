#include "platform/kernel/KernelPressureReader.h"

#include "support/Date.h"

#include <cerrno>

namespace tolvenmark {

std::string KernelPressureError::text() const {
    if (kind == Kind::unreadable) {
        return "unreadable(file: " + file + ", errno: " + std::to_string(error) + ")";
    }
    return "malformed(file: " + file + ", reason: " + reason + ")";
}

namespace {

KernelPressureError unreadable(const char* file, const ReadError& error) {
    return KernelPressureError{KernelPressureError::Kind::unreadable, file, error.error, {}};
}

KernelPressureError malformed(const char* file, std::string reason) {
    return KernelPressureError{KernelPressureError::Kind::malformed, file, 0, std::move(reason)};
}

// PSI compiled out leaves no file; booted with psi=0 the file exists but reading it fails with EOPNOTSUPP.
bool meansNoStallData(const ReadError& error) {
    return error.kind == ReadError::Kind::absent || error.error == EOPNOTSUPP;
}

} // namespace

KernelPressureReader::KernelPressureReader(FileSystemRoot root, std::function<double()> clock)
    : m_root(std::move(root)), m_clock(clock ? std::move(clock) : monotonicSeconds) {}

std::expected<PressureSample, KernelPressureError> KernelPressureReader::sample() const {
    PressureSample sample;
    const auto memText = m_root.read(memInfoFile);
    if (!memText) {
        return std::unexpected(unreadable(memInfoFile, memText.error()));
    }
    const auto memory = parseMemInfo(*memText);
    if (!memory) {
        return std::unexpected(malformed(memInfoFile, memory.error().reason));
    }
    sample.memory = *memory;

    // Dated where the stall totals are read: a reading held up before them (reading the memory counters under
    // pressure) must not count the stall of the hold into the period that ends at its date.
    const auto stallText = m_root.read(pressureFile);
    sample.at = m_clock();
    if (!stallText) {
        if (meansNoStallData(stallText.error())) {
            return sample;
        }
        return std::unexpected(unreadable(pressureFile, stallText.error()));
    }
    const auto stall = parsePressureStall(*stallText);
    if (!stall) {
        return std::unexpected(malformed(pressureFile, stall.error().reason));
    }
    sample.stall = *stall;
    return sample;
}

std::expected<PressureCourse, KernelPressureError> KernelPressureReader::read(const PressureCourse& previous) const {
    const auto taken = sample();
    if (!taken) {
        return std::unexpected(taken.error());
    }
    return classifyPressure(*taken, previous);
}

} // namespace tolvenmark
