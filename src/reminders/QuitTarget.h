#pragma once

#include <QString>
#include <cstdint>

namespace tolvenmark {

// The app a reminder or a button offers to quit.
struct QuitTarget {
    QString name; // as kept in the app memory history
    std::int32_t pid = 0;

    bool operator==(const QuitTarget&) const = default;
};

} // namespace tolvenmark
