#pragma once

#include "support/Date.h"
#include "support/JsonParse.h"

#include <cstdint>
#include <expected>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

// Helpers for the stored JSON forms: dates as numbers, enumeration cases as one-key objects, absent
// optionals omitted, strict integers, and any error rejecting the whole value.
namespace tolvenmark::json {

using Json = nlohmann::json;

class DecodingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class EncodingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr std::string_view oneKeyError = "Invalid number of keys found, expected one.";
inline constexpr std::string_view unlabelled = "_0";

// Reading a whole value: parses text strictly (parseStored) and runs `decode`; a parse or decoding error gives
// its message.
template <class Decode>
auto decodeText(std::string_view text, Decode decode) -> std::expected<decltype(decode(Json{})), std::string> {
    try {
        return decode(parseStored(text));
    } catch (const std::exception& error) {
        // Parse errors, DecodingError and whatever a decoder's own checks throw: the value is rejected whole.
        return std::unexpected(std::string(error.what()));
    }
}

// Compact UTF-8. Text that is not valid UTF-8 (a process name, say) is written with U+FFFD in place of the
// bad bytes rather than failing the whole save. A number that is not finite throws EncodingError: JSON would
// write it as null, and the next read would reject the whole value.
std::string encodeText(const Json& value);

const Json& requireObject(const Json& value);
const Json& requireField(const Json& object, std::string_view key);
bool hasField(const Json& object, std::string_view key); // present and not null

// Strict scalar reads: no fraction, no negative for unsigned, range-checked; the wrong type throws. Integer
// reads take no float at all: parseStored has already turned every number written whole into an integer.
std::uint64_t toUInt64(const Json& value);
std::int64_t toInt64(const Json& value);
std::int32_t toInt32(const Json& value);
double toDouble(const Json& value);
bool toBool(const Json& value);
std::string toString(const Json& value);
Date toDate(const Json& value);

inline std::uint64_t readUInt64(const Json& o, std::string_view k) {
    return toUInt64(requireField(o, k));
}
inline std::int64_t readInt64(const Json& o, std::string_view k) {
    return toInt64(requireField(o, k));
}
inline std::int32_t readInt32(const Json& o, std::string_view k) {
    return toInt32(requireField(o, k));
}
inline double readDouble(const Json& o, std::string_view k) {
    return toDouble(requireField(o, k));
}
inline bool readBool(const Json& o, std::string_view k) {
    return toBool(requireField(o, k));
}
inline std::string readString(const Json& o, std::string_view k) {
    return toString(requireField(o, k));
}
inline Date readDate(const Json& o, std::string_view k) {
    return toDate(requireField(o, k));
}

// An optional field: absent or null reads as none; otherwise `read` decodes it strictly.
template <class Read>
auto readOptional(const Json& object, std::string_view key, Read read) -> std::optional<decltype(read(Json{}))> {
    if (!hasField(object, key)) {
        return std::nullopt;
    }
    return read(object.at(std::string(key)));
}

// A field beyond those the stored form lists: absent, null or of the wrong type reads as none, since a
// reader that does not know the field would ignore it too.
template <class Read>
auto readExtra(const Json& object, std::string_view key, Read read) -> std::optional<decltype(read(Json{}))> {
    try {
        return readOptional(object, key, read);
    } catch (const DecodingError&) {
        return std::nullopt;
    } catch (const Json::exception&) {
        return std::nullopt;
    }
}

inline Json fromDate(Date date) {
    return date.seconds;
}

// Writes the field only when the optional holds a value.
template <class T, class Encode>
void writeOptional(Json& object, std::string_view key, const std::optional<T>& value, Encode encode) {
    if (value) {
        object[std::string(key)] = encode(*value);
    }
}
template <class T> void writeOptional(Json& object, std::string_view key, const std::optional<T>& value) {
    writeOptional(object, key, value, [](const T& v) { return Json(v); });
}

// An enumeration case: `{"name": payload}`, payload an object ({} for a case without one).
Json caseValue(std::string_view name, Json payload = Json::object());

struct Case {
    std::string name;
    const Json* payload; // the object under the case key
};

// Reads a case: only keys that name one of `names` count; exactly one must remain, and its value must be
// an object, else DecodingError ("Invalid number of keys found, expected one." for the count).
Case readCase(const Json& value, std::initializer_list<std::string_view> names);

} // namespace tolvenmark::json
