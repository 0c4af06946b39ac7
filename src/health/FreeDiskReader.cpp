#include "health/FreeDiskReader.h"

#include "platform/kernel/VolumeSpace.h"
#include "support/Log.h"

namespace tolvenmark {

namespace {

FreeDiskReader::ReadError readError(const VolumeSpaceError& error) {
    if (error.kind == VolumeSpaceError::Kind::noBlockSize) {
        return {FreeDiskReader::ReadError::Kind::unavailable};
    }
    return {FreeDiskReader::ReadError::Kind::statvfsFailed, error.error};
}

} // namespace

std::string FreeDiskReader::ReadError::text() const {
    if (kind == Kind::unavailable) {
        return errorText("unavailable");
    }
    return errorText("statvfsFailed", {{"errno", std::to_string(error)}});
}

FreeDiskReader::FreeDiskReader(FileSystemRoot root) : m_root(std::move(root)) {}

std::expected<std::int64_t, FreeDiskReader::ReadError> FreeDiskReader::freeDisk() const {
    const auto space = readVolumeSpace(m_root.path("/"));
    if (!space) {
        return std::unexpected(readError(space.error()));
    }
    return space->available;
}

std::expected<std::int64_t, FreeDiskReader::ReadError> FreeDiskReader::diskCapacity() const {
    const auto space = readVolumeSpace(m_root.path("/"));
    if (!space) {
        return std::unexpected(readError(space.error()));
    }
    return space->capacity;
}

} // namespace tolvenmark
