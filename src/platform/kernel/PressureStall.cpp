#include "platform/kernel/PressureStall.h"

#include "platform/kernel/KernelText.h"

namespace tolvenmark {

namespace {

using Parsed = std::expected<StallAverages, PressureStallParseError>;

Parsed malformed(std::string reason) { return std::unexpected(PressureStallParseError{std::move(reason)}); }

// The words after "some" or "full": avg10=… avg60=… avg300=… total=…, in any order.
Parsed parseAverages(const std::vector<std::string_view>& words) {
    StallAverages averages;
    unsigned seen = 0;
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
            seen |= 8U;
            continue;
        }
        double* target = key == "avg10" ? &averages.avg10 : key == "avg60" ? &averages.avg60
                                                         : key == "avg300" ? &averages.avg300 : nullptr;
        if (target == nullptr) {
            continue; // a field added by a later kernel
        }
        const auto percent = kerneltext::toDouble(value);
        if (!percent || *percent < 0 || *percent > 100) {
            return malformed("bad average: " + std::string(word));
        }
        *target = *percent;
        seen |= key == "avg10" ? 1U : key == "avg60" ? 2U : 4U;
    }
    if (seen != 15U) {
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
