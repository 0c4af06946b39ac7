#include "health/MemoryPressureReader.h"

#include "support/Log.h"

namespace tolvenmark {

std::string MemoryPressureReader::ReadError::text() const {
    if (const auto* unknown = std::get_if<UnknownLevel>(&value)) {
        return errorText("unknownLevel", std::to_string(unknown->value));
    }
    return std::get<KernelPressureError>(value).text();
}

MemoryPressureReader::MemoryPressureReader(FileSystemRoot root)
    : m_query([reader = KernelPressureReader(std::move(root))](
                  std::int32_t previousRaw) -> std::expected<std::int32_t, KernelPressureError> {
          const auto previous = memoryPressureFromRaw(previousRaw).value_or(MemoryPressure::normal);
          const auto level = reader.read(static_cast<PressureLevel>(rawValue(previous)));
          if (!level) {
              return std::unexpected(level.error());
          }
          return static_cast<std::int32_t>(*level);
      }) {}

MemoryPressureReader::MemoryPressureReader(Query query) : m_query(std::move(query)) {}

std::expected<MemoryPressure, MemoryPressureReader::ReadError>
MemoryPressureReader::read(MemoryPressure previous) const {
    const auto raw = m_query(rawValue(previous));
    if (!raw) {
        return std::unexpected(ReadError{raw.error()});
    }
    const auto pressure = memoryPressureFromRaw(*raw);
    if (!pressure) {
        return std::unexpected(ReadError{UnknownLevel{*raw}});
    }
    return *pressure;
}

} // namespace tolvenmark
