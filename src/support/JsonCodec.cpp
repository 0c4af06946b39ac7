/*
 * Implements strict JSON reads and writes. Scalar readers throw DecodingError on a wrong type or
 * an out-of-range number, and field readers add presence checks. encodeText refuses non-finite
 * numbers before dumping, and readCase picks the single enumeration key among the allowed names.
 */
#include "support/JsonCodec.h"

#include <cmath>
#include <limits>

namespace tolvenmark::json {

namespace {

[[noreturn]] void typeMismatch(std::string_view expected, const Json& value) {
    throw DecodingError("Expected to decode " + std::string(expected) + " but found " + value.type_name() + ".");
}

[[noreturn]] void outOfRange(std::string_view type, const Json& value) {
    throw DecodingError("Number " + value.dump() + " is not representable in " + std::string(type) + ".");
}

void requireFinite(const Json& value) {
    // Recurses through arrays and objects, so a NaN or infinity at any depth fails the whole
    // encode.
    if (value.is_number_float() && !std::isfinite(value.get<double>())) {
        throw EncodingError("The number " + std::to_string(value.get<double>()) + " cannot be stored.");
    }
    if (value.is_structured()) {
        for (const Json& item : value) {
            requireFinite(item);
        }
    }
}

} // namespace

std::string encodeText(const Json& value) {
    requireFinite(value);
    // Compact output with non-ASCII UTF-8 kept as is; invalid UTF-8 is replaced instead of
    // throwing.
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

const Json& requireObject(const Json& value) {
    if (!value.is_object()) {
        typeMismatch("an object", value);
    }
    return value;
}

const Json& requireField(const Json& object, std::string_view key) {
    requireObject(object);
    const auto found = object.find(key);
    if (found == object.end()) {
        throw DecodingError("No value associated with key \"" + std::string(key) + "\".");
    }
    // An explicit null is treated as missing, but with its own message.
    if (found->is_null()) {
        throw DecodingError("Expected a value for key \"" + std::string(key) + "\" but found null.");
    }
    return *found;
}

bool hasField(const Json& object, std::string_view key) {
    requireObject(object);
    const auto found = object.find(key);
    return found != object.end() && !found->is_null();
}

std::uint64_t toUInt64(const Json& value) {
    if (value.is_number_unsigned()) {
        return value.get<std::uint64_t>();
    }
    // A negative integer or a float is a number but not an unsigned whole value, so it is reported
    // as out of range rather than as a type mismatch.
    if (value.is_number()) {
        outOfRange("UInt64", value);
    }
    typeMismatch("UInt64", value);
}

std::int64_t toInt64(const Json& value) {
    if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        // Unsigned values above the int64 maximum, such as 9223372036854775808, do not fit.
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            outOfRange("Int64", value);
        }
        return static_cast<std::int64_t>(u);
    }
    if (value.is_number_integer()) {
        return value.get<std::int64_t>();
    }
    // Under parseStored's asIntegers mode, a float reaching here had a fraction or did not fit 64
    // bits as written, so it is reported as out of range.
    if (value.is_number_float()) {
        outOfRange("Int64", value);
    }
    typeMismatch("Int64", value);
}

std::int32_t toInt32(const Json& value) {
    // The range check reuses toInt64, so 3000000000 passes there and is rejected here.
    const std::int64_t wide = toInt64(value);
    if (wide < std::numeric_limits<std::int32_t>::min() || wide > std::numeric_limits<std::int32_t>::max()) {
        outOfRange("Int32", value);
    }
    return static_cast<std::int32_t>(wide);
}

double toDouble(const Json& value) {
    if (!value.is_number()) {
        typeMismatch("Double", value);
    }
    return value.get<double>();
}

bool toBool(const Json& value) {
    if (!value.is_boolean()) {
        typeMismatch("Bool", value);
    }
    return value.get<bool>();
}

std::string toString(const Json& value) {
    if (!value.is_string()) {
        typeMismatch("String", value);
    }
    return value.get<std::string>();
}

Date toDate(const Json& value) {
    // No range check is made: any number is taken as seconds since the reference date.
    return Date{toDouble(value)};
}

Json caseValue(std::string_view name, Json payload) {
    Json object = Json::object();
    object[std::string(name)] = std::move(payload);
    return object;
}

Case readCase(const Json& value, std::initializer_list<std::string_view> names) {
    if (!value.is_object()) {
        typeMismatch("an object", value);
    }
    const Json* payload = nullptr;
    std::string found;
    int count = 0;
    for (const auto& [key, item] : value.items()) {
        for (const std::string_view name : names) {
            if (key == name) {
                ++count;
                found = key;
                payload = &item;
            }
        }
    }
    // Both zero matches and several, such as {"a":{},"b":{}} with both named, give oneKeyError;
    // keys not in `names` were ignored.
    if (count != 1) {
        throw DecodingError(std::string(oneKeyError));
    }
    if (!payload->is_object()) {
        typeMismatch("an object", *payload);
    }
    return Case{found, payload};
}

} // namespace tolvenmark::json
