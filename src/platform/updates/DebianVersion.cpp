/*
 * Compares Debian version strings without allocating. split() cuts each string into epoch,
 * upstream and revision. compareRuns() walks two parts side by side, alternating between a
 * non-digit run compared character by character through weight() and a digit run compared by its
 * value. compareDebianVersions decides by epoch first, then upstream, then revision.
 */
#include "platform/updates/DebianVersion.h"

#include <cstdint>

namespace tolvenmark {

namespace {

struct Parts {
    std::uint64_t epoch = 0;
    std::string_view upstream;
    std::string_view revision;
};

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

Parts split(std::string_view version) {
    Parts parts;
    // Non-digits before the colon are skipped, so "1a:2" has epoch 1; without a colon the epoch is
    // 0.
    if (const std::size_t colon = version.find(':'); colon != std::string_view::npos) {
        for (const char c : version.substr(0, colon)) {
            parts.epoch = isDigit(c) ? parts.epoch * 10 + static_cast<std::uint64_t>(c - '0') : parts.epoch;
        }
        version.remove_prefix(colon + 1);
    }
    // The last dash splits, so "1.2-3-4" has upstream "1.2-3" and revision "4"; with no dash,
    // substr(0, npos) keeps the whole string as upstream and the revision is empty.
    const std::size_t dash = version.rfind('-');
    parts.upstream = version.substr(0, dash);
    parts.revision = dash == std::string_view::npos ? std::string_view{} : version.substr(dash + 1);
    return parts;
}

// The weight of a character in a non-digit run; the end of the run (0) weighs like a digit.
int weight(std::string_view text, std::size_t i) {
    if (i >= text.size() || isDigit(text[i])) {
        return 0;
    }
    const char c = text[i];
    if (c == '~') {
        return -1;
    }
    // Letters keep their ASCII value, below 256, and other characters get 256 added, so any letter
    // sorts before '+' or '.'. '~' at -1 sorts below the end at 0: in "1.0~rc1" against "1.0", '~'
    // meets the end and the first is older.
    return isLetter(c) ? c : c + 256;
}

std::strong_ordering compareRuns(std::string_view a, std::string_view b) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() || j < b.size()) {
        // A non-digit never weighs 0, so when one side's run ends early the first weight compared
        // against it decides; both indexes step together only while the weights match.
        while ((i < a.size() && !isDigit(a[i])) || (j < b.size() && !isDigit(b[j]))) {
            const int x = weight(a, i);
            const int y = weight(b, j);
            if (x != y) {
                return x <=> y;
            }
            i += i < a.size() ? 1 : 0;
            j += j < b.size() ? 1 : 0;
        }
        // Leading zeros are skipped, so "007" and "7" are equal.
        while (i < a.size() && a[i] == '0') {
            ++i;
        }
        while (j < b.size() && b[j] == '0') {
            ++j;
        }
        std::strong_ordering firstDifference = std::strong_ordering::equal;
        // The first differing digit is kept, but a run with digits left over is the larger number:
        // "10" against "9" records '1' < '9', yet "10" still has a digit, so it is greater.
        while (i < a.size() && j < b.size() && isDigit(a[i]) && isDigit(b[j])) {
            if (firstDifference == 0) {
                firstDifference = a[i] <=> b[j];
            }
            ++i;
            ++j;
        }
        if (i < a.size() && isDigit(a[i])) {
            return std::strong_ordering::greater;
        }
        if (j < b.size() && isDigit(b[j])) {
            return std::strong_ordering::less;
        }
        if (firstDifference != 0) {
            return firstDifference;
        }
    }
    return std::strong_ordering::equal;
}

} // namespace

std::strong_ordering compareDebianVersions(std::string_view a, std::string_view b) {
    const Parts x = split(a);
    const Parts y = split(b);
    if (x.epoch != y.epoch) {
        return x.epoch <=> y.epoch;
    }
    // Example: "1:0.9" is newer than "2.0", because epoch 1 beats the default 0 before the
    // upstream parts are compared.
    if (const auto upstream = compareRuns(x.upstream, y.upstream); upstream != 0) {
        return upstream;
    }
    return compareRuns(x.revision, y.revision);
}

} // namespace tolvenmark
