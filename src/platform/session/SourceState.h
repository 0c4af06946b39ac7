#pragma once

#include <string_view>

class QDBusError;

namespace tolvenmark {

// Whether a session event source can deliver its events. Until its service answered, a source is
// `checking`; a source that is `unavailable` never emits and costs nothing.
enum class SourceState { checking, available, unavailable };

std::string_view name(SourceState state);

// True when an error says that the service (or the object or method asked for) is not there at all, as
// opposed to a service that is there but refused or was slow.
bool meansServiceAbsent(const QDBusError& error);

} // namespace tolvenmark
