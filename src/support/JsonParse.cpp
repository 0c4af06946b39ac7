#include "support/JsonParse.h"

#include "support/JsonCodec.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tolvenmark::json {

namespace {

struct WholeValue {
    bool negative;
    std::uint64_t magnitude;
};

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The whole number a JSON number's text denotes exactly, when it has no fraction as written and its
// magnitude fits 64 bits. The digits are judged, not the double they round to.
std::optional<WholeValue> wholeValue(std::string_view text) {
    std::size_t i = 0;
    const bool negative = i < text.size() && text[i] == '-';
    if (negative) {
        ++i;
    }
    std::string digits;        // of the integer and fraction parts
    std::int64_t exponent = 0; // the power of ten that scales `digits`
    for (; i < text.size() && isDigit(text[i]); ++i) {
        digits += text[i];
    }
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && isDigit(text[i]); ++i) {
            digits += text[i];
            --exponent;
        }
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        const bool negativeExponent = i < text.size() && text[i] == '-';
        if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
            ++i;
        }
        // Saturates far beyond the digit count of any text that fits in memory.
        constexpr std::int64_t saturated = std::int64_t{1} << 50;
        std::int64_t written = 0;
        for (; i < text.size() && isDigit(text[i]); ++i) {
            written = written >= saturated ? saturated : written * 10 + (text[i] - '0');
        }
        exponent += negativeExponent ? -written : written;
    }
    const auto first = digits.find_first_not_of('0');
    if (i != text.size() || digits.empty()) {
        return std::nullopt;
    }
    if (first == std::string::npos) {
        return WholeValue{false, 0}; // zero, however it is written
    }
    digits.erase(0, first);
    while (digits.back() == '0') {
        digits.pop_back();
        ++exponent;
    }
    if (exponent < 0 || static_cast<std::int64_t>(digits.size()) + exponent > 20) {
        return std::nullopt;
    }
    std::uint64_t magnitude = 0;
    for (const char c : digits) {
        if (__builtin_mul_overflow(magnitude, 10U, &magnitude) ||
            __builtin_add_overflow(magnitude, static_cast<unsigned>(c - '0'), &magnitude)) {
            return std::nullopt;
        }
    }
    for (std::int64_t k = 0; k < exponent; ++k) {
        if (__builtin_mul_overflow(magnitude, 10U, &magnitude)) {
            return std::nullopt;
        }
    }
    return WholeValue{negative, magnitude};
}

// Builds the value as nlohmann's own DOM parser does, with a depth bound and numbers judged as written.
class StrictBuilder {
public:
    StrictBuilder(Json& result, WholeNumbers whole) : m_dom(result), m_whole(whole) {}

    bool null() { return m_dom.null(); }
    bool boolean(bool value) { return m_dom.boolean(value); }
    // Only "-0" comes here without a negative value: zero, as "0" and "-0.0" are.
    bool number_integer(Json::number_integer_t value) {
        if (value >= 0) {
            return m_dom.number_unsigned(static_cast<Json::number_unsigned_t>(value));
        }
        return m_dom.number_integer(value);
    }
    bool number_unsigned(Json::number_unsigned_t value) { return m_dom.number_unsigned(value); }
    bool number_float(Json::number_float_t value, const Json::string_t& written) {
        if (m_whole == WholeNumbers::asIntegers) {
            if (const auto whole = wholeValue(written)) {
                if (!whole->negative || whole->magnitude == 0) {
                    return m_dom.number_unsigned(whole->magnitude);
                }
                constexpr std::uint64_t int64Limit = std::uint64_t{1} << 63;
                if (whole->magnitude <= int64Limit) {
                    return m_dom.number_integer(static_cast<std::int64_t>(0 - whole->magnitude));
                }
            }
        }
        return m_dom.number_float(value, written);
    }
    bool string(Json::string_t& value) { return m_dom.string(value); }
    bool binary(Json::binary_t& value) { return m_dom.binary(value); }
    bool start_object(std::size_t count) {
        enter();
        return m_dom.start_object(count);
    }
    bool key(Json::string_t& value) { return m_dom.key(value); }
    bool end_object() {
        --m_depth;
        return m_dom.end_object();
    }
    bool start_array(std::size_t count) {
        enter();
        return m_dom.start_array(count);
    }
    bool end_array() {
        --m_depth;
        return m_dom.end_array();
    }
    bool parse_error(std::size_t position, const std::string& token, const Json::exception& error) {
        return m_dom.parse_error(position, token, error);
    }

private:
    void enter() {
        if (++m_depth > maxStoredDepth) {
            throw DecodingError("The value is nested deeper than " + std::to_string(maxStoredDepth) + " levels.");
        }
    }

    nlohmann::detail::json_sax_dom_parser<Json> m_dom;
    WholeNumbers m_whole;
    int m_depth = 0;
};

} // namespace

Json parseStored(std::string_view text, WholeNumbers whole) {
    // nlohmann's reader takes a NUL byte for the end of the text and would ignore whatever follows it.
    if (const auto nul = text.find('\0'); nul != std::string_view::npos) {
        throw DecodingError("Unexpected NUL byte at offset " + std::to_string(nul) + ".");
    }
    Json result;
    StrictBuilder builder(result, whole);
    if (!Json::sax_parse(text.begin(), text.end(), &builder)) {
        throw DecodingError("The text is not one JSON value.");
    }
    return result;
}

} // namespace tolvenmark::json
