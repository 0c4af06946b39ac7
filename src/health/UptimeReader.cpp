/*
 * Answers boot questions from injected clocks and a file-system root. Boot time is the wall clock
 * less the boot clock, the session id comes from readBootId, and uptime and time awake pass the
 * two clocks straight through. Each failure becomes a ReadError whose kind picks its text.
 */
#include "health/UptimeReader.h"

#include "platform/kernel/BootId.h"
#include "support/Log.h"

#include <cmath>

namespace tolvenmark {

std::string UptimeReader::ReadError::text() const {
    switch (kind) {
    case Kind::clockUnavailable:
        return errorText("clockUnavailable");
    case Kind::bootIdUnreadable:
        return errorText("bootIdUnreadable", {{"errno", std::to_string(error)}});
    case Kind::bootIdEmpty:
        return errorText("bootIdEmpty");
    }
    // Reached only when kind holds a value outside the enum; the text is then empty.
    return {};
}

UptimeReader::UptimeReader(FileSystemRoot root, UptimeClocks clocks)
    : m_root(std::move(root)), m_clocks(std::move(clocks)) {}

std::expected<Date, UptimeReader::ReadError> UptimeReader::bootTime() const {
    const double sinceBoot = m_clocks.sinceBoot();
    // A clock that cannot be read reads as zero, and no process runs at the instant of boot.
    if (!std::isfinite(sinceBoot) || sinceBoot <= 0) {
        return std::unexpected(ReadError{ReadError::Kind::clockUnavailable});
    }
    // Example: a wall clock at 10000 s and 600 s since boot give a boot time of 9400 s.
    return m_clocks.now() - sinceBoot;
}

std::expected<std::string, UptimeReader::ReadError> UptimeReader::bootSessionID() const {
    auto id = readBootId(m_root);
    if (!id) {
        return std::unexpected(ReadError{ReadError::Kind::bootIdUnreadable, id.error().error});
    }
    // An id that was read but is empty gets its own kind, apart from a failed read.
    if (id->empty()) {
        return std::unexpected(ReadError{ReadError::Kind::bootIdEmpty});
    }
    return std::move(*id);
}

double UptimeReader::uptime() const {
    return m_clocks.sinceBoot();
}

double UptimeReader::timeAwake() const {
    return m_clocks.awake();
}

} // namespace tolvenmark
