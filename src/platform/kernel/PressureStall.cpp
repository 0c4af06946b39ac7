/*
 * Parses the text of the kernel's memory pressure-stall file into a PressureStall.
 * parsePressureStall walks the lines and hands each "some" or "full" line to parseAverages,
 * keeping the first of each kind. parseAverages reads the key=value words of one line into
 * StallAverages. Any fault ends the parse with one PressureStallParseError whose reason names the
 * offending word or line.
 */
#include "platform/kernel/PressureStall.h"

#include "platform/kernel/KernelText.h"

#include <algorithm>
#include <array>
#include <utility>

namespace tolvenmark {

namespace {

using Parsed = std::expected<StallAverages, PressureStallParseError>;

Parsed malformed(std::string reason) {
    return std::unexpected(PressureStallParseError{std::move(reason)});
}

// The words after "some" or "full": avg10=… avg60=… avg300=… total=…, in any order; all four must be there.
Parsed parseAverages(const std::vector<std::string_view>& words) {
    // Maps each average's key to the StallAverages member it fills, so one lookup and one member
    // pointer serve all three; "total" is handled apart because it is an integer count, not a
    // percentage.
    constexpr std::array<std::pair<std::string_view, double StallAverages::*>, 3> averageFields{
        {{"avg10", &StallAverages::avg10}, {"avg60", &StallAverages::avg60}, {"avg300", &StallAverages::avg300}}};
    StallAverages averages;
    std::array<bool, averageFields.size()> seen{};
    bool hasTotal = false;
    // Starts at 1 because words[0] is the "some" or "full" that chose this line. A key given twice
    // keeps its last value.
    for (std::size_t i = 1; i < words.size(); ++i) {
        const std::string_view word = words[i];
        const auto equals = word.find('=');
        if (equals == std::string_view::npos) {
            return malformed("field without a value: " + std::string(word));
        }
        const std::string_view key = word.substr(0, equals);
        const std::string_view value = word.substr(equals + 1);
        if (key == "total") {
            const auto total = kerneltext::toUInt64(value);
            if (!total) {
                return malformed("bad total: " + std::string(value));
            }
            averages.total = *total;
            hasTotal = true;
            continue;
        }
        const auto field =
            std::find_if(averageFields.begin(), averageFields.end(), [&](const auto& f) { return f.first == key; });
        if (field == averageFields.end()) {
            continue; // a field added by a later kernel
        }
        const auto percent = kerneltext::toDouble(value);
        // For example "avg10=0.35" gives 0.35, while "avg10=140.00" or "avg10=-1" is rejected as a
        // share outside 0…100.
        if (!percent || *percent < 0 || *percent > 100) {
            return malformed("bad average: " + std::string(word));
        }
        averages.*(field->second) = *percent;
        seen[static_cast<std::size_t>(field - averageFields.begin())] = true;
    }
    // Checked only after all words, since fields come in any order: the line "some avg10=1
    // total=5" fails here for avg60 and avg300.
    if (!hasTotal || std::find(seen.begin(), seen.end(), false) != seen.end()) {
        return malformed("missing field in: " + std::string(words.front()));
    }
    return averages;
}

} // namespace

std::expected<PressureStall, PressureStallParseError> parsePressureStall(std::string_view text) {
    std::optional<StallAverages> some;
    std::optional<StallAverages> full;
    for (const std::string_view line : kerneltext::splitLines(text)) {
        const auto words = kerneltext::splitWords(line);
        if (words.empty() || (words.front() != "some" && words.front() != "full")) {
            continue;
        }
        // slot refers into some or full, so the assignment below fills whichever kind this line
        // is.
        auto& slot = words.front() == "some" ? some : full;
        if (slot) {
            return std::unexpected(PressureStallParseError{"repeated line: " + std::string(words.front())});
        }
        auto averages = parseAverages(words);
        if (!averages) {
            return std::unexpected(averages.error());
        }
        slot = *averages;
    }
    if (!some) {
        return std::unexpected(PressureStallParseError{"no \"some\" line"});
    }
    return PressureStall{*some, full};
}

} // namespace tolvenmark
