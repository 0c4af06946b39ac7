#pragma once

#include "health/MacOSVersion.h"

#include <QUrl>
#include <optional>
#include <string_view>
#include <vector>

namespace tolvenmark {

// A known macOS defect that strikes after a long time awake.
struct KnownBug {
    enum class ID { tcpClockWrap };

    ID id;
    MacOSVersionRange affected;
    double awakeLimit = 0;        // seconds awake at which the defect strikes
    std::vector<double> warnings; // seconds awake at which the user is warned, ascending
    QUrl writeUp;                 // a public write-up of the defect

    bool operator==(const KnownBug&) const = default;

    // The table of known defects (built afresh on each call: it is small and asked for once).
    static std::vector<KnownBug> all();

    // The first defect, in list order, whose affected range holds `version`. `version` must be the running
    // system's macOS version; on any other system there is no version to pass, and so no defect.
    static std::optional<KnownBug> current(const MacOSVersion& version, const std::vector<KnownBug>& bugs);
};

std::string_view name(KnownBug::ID id);

} // namespace tolvenmark
