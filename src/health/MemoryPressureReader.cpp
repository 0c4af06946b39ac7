/*
 * Reads one memory-pressure level per call through a query function. The default query samples the
 * kernel and classifies the sample against a sticky course whose level is reset from the caller's
 * previous level. read() turns the query's raw answer into a MemoryPressure or a ReadError and
 * keeps the answer's timestamp for takenAt().
 */
#include "health/MemoryPressureReader.h"

#include "support/Log.h"

namespace tolvenmark {

std::string MemoryPressureReader::ReadError::text() const {
    // A raw level that names no case prints as its number, e.g. "unknownLevel(3)"; any other error
    // gives the kernel error's own text.
    if (const auto* unknown = std::get_if<UnknownLevel>(&value)) {
        return errorText("unknownLevel", std::to_string(unknown->value));
    }
    return std::get<KernelPressureError>(value).text();
}

// The lambda owns both the kernel reader and the course, so what the reader and the course
// remember lasts from one call to the next. Only the course's level is reset on each call, and a
// previousRaw that names no level counts as normal.
MemoryPressureReader::MemoryPressureReader(FileSystemRoot root, std::function<double()> clock)
    : m_query([reader = KernelPressureReader(std::move(root), std::move(clock)), course = PressureCourse{}](
                  std::int32_t previousRaw) mutable -> std::expected<Answer, KernelPressureError> {
          // The owner's level holds, whatever this reader saw last.
          course.level =
              static_cast<PressureLevel>(rawValue(memoryPressureFromRaw(previousRaw).value_or(MemoryPressure::normal)));
          const auto sample = reader.sample();
          if (!sample) {
              return std::unexpected(sample.error());
          }
          // The classified course replaces the old one whole, so whatever else it tracks carries
          // into the next call.
          course = classifyPressure(*sample, course);
          return Answer{static_cast<std::int32_t>(course.level), sample->at};
      }) {}

MemoryPressureReader::MemoryPressureReader(Query query) : m_query(std::move(query)) {}

std::expected<MemoryPressure, MemoryPressureReader::ReadError> MemoryPressureReader::read(MemoryPressure previous) {
    const auto answer = m_query(rawValue(previous));
    // Cleared when the query fails, so takenAt() never reports the time of an earlier read after a
    // failed one.
    m_takenAt = answer ? answer->at : std::nullopt;
    if (!answer) {
        return std::unexpected(ReadError{answer.error()});
    }
    // A raw value outside the known levels, e.g. 3, fails as UnknownLevel{3} instead of being
    // clamped to a level.
    const auto pressure = memoryPressureFromRaw(answer->raw);
    if (!pressure) {
        return std::unexpected(ReadError{UnknownLevel{answer->raw}});
    }
    return *pressure;
}

} // namespace tolvenmark
