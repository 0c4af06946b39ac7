/*
 * Splits /proc text into lines and into words, and parses numbers that fill a whole word. The
 * results are views into the caller's text, which must outlive them.
 */
#include "platform/kernel/KernelText.h"

#include <charconv>
#include <cmath>

namespace tolvenmark::kerneltext {

std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    // A final newline adds no empty line, but inner blank lines stay: "a\n\nb\n" gives "a", "" and
    // "b".
    while (!text.empty()) {
        const auto end = text.find('\n');
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos) {
            break;
        }
        text.remove_prefix(end + 1);
    }
    return lines;
}

std::vector<std::string_view> splitWords(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < line.size()) {
        // Carriage returns also separate words, so a CRLF line yields no trailing "\r" word.
        const auto begin = line.find_first_not_of(" \t\r", at);
        if (begin == std::string_view::npos) {
            break;
        }
        const auto end = line.find_first_of(" \t\r", begin);
        words.push_back(line.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin));
        at = end == std::string_view::npos ? line.size() : end;
    }
    return words;
}

std::optional<std::uint64_t> toUInt64(std::string_view text) {
    std::uint64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, error] = std::from_chars(text.data(), end, value);
    // Refuses empty text, overflow and any trailing character: "12kB" fails because parsing stops
    // at 'k'.
    if (text.empty() || error != std::errc{} || ptr != end) {
        return std::nullopt;
    }
    return value;
}

std::optional<double> toDouble(std::string_view text) {
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, error] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
    // The fixed format stops before an exponent, so "1e3" fails on its trailing characters; "inf"
    // and "nan" still parse and are refused by the finiteness check.
    if (text.empty() || error != std::errc{} || ptr != end || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

} // namespace tolvenmark::kerneltext
