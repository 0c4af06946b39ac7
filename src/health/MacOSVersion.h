#pragma once

#include <QString>
#include <compare>
#include <cstdint>
#include <functional>

namespace tolvenmark {

// A macOS release number. Compared numerically, major first (26.10.0 > 26.4.0). Only the known-defect
// table uses it; nothing maps another system's version onto it.
struct MacOSVersion {
    std::int64_t major = 0;
    std::int64_t minor = 0;
    std::int64_t patch = 0;

    friend constexpr auto operator<=>(const MacOSVersion&, const MacOSVersion&) = default;

    // "macOS 26.3.1"; the patch only when it is not zero ("macOS 26.4"). Not localised.
    QString displayName() const;
};

// The versions v with lower ≤ v < upper.
struct MacOSVersionRange {
    MacOSVersion lower;
    MacOSVersion upper;

    constexpr bool contains(const MacOSVersion& version) const { return lower <= version && version < upper; }
    friend constexpr bool operator==(const MacOSVersionRange&, const MacOSVersionRange&) = default;
};

} // namespace tolvenmark

template <> struct std::hash<tolvenmark::MacOSVersion> {
    std::size_t operator()(const tolvenmark::MacOSVersion& v) const noexcept {
        const std::hash<std::int64_t> h;
        return h(v.major) ^ (h(v.minor) * 31U) ^ (h(v.patch) * 961U);
    }
};
