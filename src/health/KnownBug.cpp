/*
 * Holds the table of known defects, their names, and the lookup of the defect that affects a given
 * version.
 */
#include "health/KnownBug.h"

#include <algorithm>

namespace tolvenmark {

// The switch has no default, so a compiler can warn about a missing case. A value outside the enum
// falls through to "unknown".
std::string_view name(KnownBug::ID id) {
    switch (id) {
    case KnownBug::ID::tcpClockWrap:
        return "tcpClockWrap";
    }
    return "unknown";
}

// The range's upper bound is exclusive, so 26.4.0 is not affected.
std::vector<KnownBug> KnownBug::all() {
    return {
        KnownBug{
            ID::tcpClockWrap,
            MacOSVersionRange{MacOSVersion{26, 0, 0}, MacOSVersion{26, 4, 0}},
            4294967.296,            // 2^32 ms: a 32-bit millisecond clock wraps after about 49.7 days
            {3888000.0, 4147200.0}, // 45 and 48 days
            QUrl(QStringLiteral("https://en.wikipedia.org/wiki/Integer_overflow")),
        },
    };
}

// Returns a copy of the first match. 26.3.1 lies in [26.0.0, 26.4.0) and finds tcpClockWrap;
// 26.4.0 finds none.
std::optional<KnownBug> KnownBug::current(const MacOSVersion& version, const std::vector<KnownBug>& bugs) {
    const auto found =
        std::find_if(bugs.begin(), bugs.end(), [&](const KnownBug& bug) { return bug.affected.contains(version); });
    if (found == bugs.end()) {
        return std::nullopt;
    }
    return *found;
}

} // namespace tolvenmark
