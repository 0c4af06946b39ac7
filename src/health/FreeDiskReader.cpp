/*
 * Finds the volume to read and reports its space, turning volume-space failures into the reader's
 * own errors. Both freeDisk and diskCapacity call readVolumeSpace afresh and keep one field each,
 * so calling them in turn may give results from two different reads. A failed read becomes
 * unavailable when the volume has no block size, else statvfsFailed with its errno.
 */
#include "health/FreeDiskReader.h"

#include "platform/kernel/VolumeSpace.h"
#include "support/Log.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <vector>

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

FreeDiskReader::FreeDiskReader(std::string folder) : m_folder(std::move(folder)) {}

std::string FreeDiskReader::homeFolder() {
    // Only an absolute $HOME counts; an empty or relative one falls through to the user database.
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
        return home;
    }
    // Room for the entry's strings; if the buffer is too small the lookup fails and the answer is
    // "/".
    std::vector<char> buffer(16384);
    struct passwd entry {};
    struct passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr && found->pw_dir[0] == '/') {
        return found->pw_dir;
    }
    return "/";
}

std::expected<std::int64_t, FreeDiskReader::ReadError> FreeDiskReader::freeDisk() const {
    const auto space = readVolumeSpace(m_folder);
    if (!space) {
        return std::unexpected(readError(space.error()));
    }
    return space->available;
}

std::expected<std::int64_t, FreeDiskReader::ReadError> FreeDiskReader::diskCapacity() const {
    const auto space = readVolumeSpace(m_folder);
    if (!space) {
        return std::unexpected(readError(space.error()));
    }
    return space->capacity;
}

} // namespace tolvenmark
