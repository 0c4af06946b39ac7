/*
 * Converts RestartHistory to and from JSON with one encode and decode pair per nested type,
 * composed bottom-up into the top-level pair. Decoders let any json::DecodingError from a nested
 * value propagate, so one bad field rejects the whole history. Optional fields go through
 * writeOptional and readOptional. QString values cross as std::string in both directions.
 */
#include "records/RestartHistoryFile.h"

namespace tolvenmark {

namespace {

using json::Json;

// Keeps absence distinct from an empty text, so a missing "reason" decodes to none rather than to
// an empty string.
std::optional<QString> toQString(const std::optional<std::string>& text) {
    if (!text) {
        return std::nullopt;
    }
    return QString::fromStdString(*text);
}

// QString::toStdString produces UTF-8, and fromStdString in toQString reads it back as UTF-8.
Json fromQString(const QString& text) {
    return text.toStdString();
}

Json encodeBoot(const Boot& boot) {
    return Json{{"id", boot.id}, {"date", json::fromDate(boot.date)}};
}

Boot decodeBoot(const Json& value) {
    json::requireObject(value);
    return Boot{json::readString(value, "id"), json::readDate(value, "date")};
}

// Only freeDisk is optional. The four other fields are always written, and decodeReading requires
// them.
Json encodeReading(const RestartReading& reading) {
    Json object{{"at", json::fromDate(reading.at)},
                {"uptime", reading.uptime},
                {"pressure", encodeMemoryPressure(reading.pressure)},
                {"swapUsed", reading.swapUsed}};
    json::writeOptional(object, "freeDisk", reading.freeDisk);
    return object;
}

// swapUsed must fit an unsigned 64-bit value, and freeDisk a signed one, as in RestartReading.
RestartReading decodeReading(const Json& value) {
    json::requireObject(value);
    return RestartReading{json::readDate(value, "at"), json::readDouble(value, "uptime"),
                          decodeMemoryPressure(json::requireField(value, "pressure")),
                          json::readUInt64(value, "swapUsed"), json::readOptional(value, "freeDisk", json::toInt64)};
}

// The payload depends on the alternative: a Suggested kind without a reason gets an empty payload,
// and Restarted always does. The case name comes from kind.name() and must match one of the names
// decodeKind looks for.
Json encodeKind(const RestartRecord::Kind& kind) {
    Json payload = Json::object();
    if (const auto* suggested = kind.as<RestartRecord::Kind::Suggested>()) {
        json::writeOptional(payload, "reason", suggested->reason, fromQString);
    } else if (const auto* startedUp = kind.as<RestartRecord::Kind::StartedUp>()) {
        payload["offFor"] = startedUp->offFor;
    }
    return json::caseValue(kind.name(), std::move(payload));
}

// Only "suggested" and "startedUp" are tested by name, so any other name readCase returns decodes
// as Restarted.
RestartRecord::Kind decodeKind(const Json& value) {
    const json::Case found = json::readCase(value, {"suggested", "startedUp", "restarted"});
    if (found.name == "suggested") {
        return {
            RestartRecord::Kind::Suggested{toQString(json::readOptional(*found.payload, "reason", json::toString))}};
    }
    if (found.name == "startedUp") {
        return {RestartRecord::Kind::StartedUp{json::readDouble(*found.payload, "offFor")}};
    }
    return {RestartRecord::Kind::Restarted{}};
}

// Only Read carries a payload, with its reading under the unlabelled key; Pending and Missed are
// bare cases.
Json encodeAfter(const RestartRecord::After& after) {
    if (const auto* read = after.as<RestartRecord::After::Read>()) {
        return json::caseValue(after.name(), Json{{std::string(json::unlabelled), encodeReading(read->reading)}});
    }
    return json::caseValue(after.name());
}

// As with kinds, a name other than "read" and "pending" falls through to Missed.
RestartRecord::After decodeAfter(const Json& value) {
    const json::Case found = json::readCase(value, {"read", "pending", "missed"});
    if (found.name == "read") {
        return {RestartRecord::After::Read{decodeReading(json::requireField(*found.payload, json::unlabelled))}};
    }
    if (found.name == "pending") {
        return {RestartRecord::After::Pending{}};
    }
    return {RestartRecord::After::Missed{}};
}

Json encodeRecord(const RestartRecord& record) {
    return Json{{"boot", encodeBoot(record.boot)},
                {"kind", encodeKind(record.kind)},
                {"before", encodeReading(record.before)},
                {"after", encodeAfter(record.after)}};
}

// Each part is required, and any throw from a nested decoder rejects the record and so the file.
RestartRecord decodeRecord(const Json& value) {
    json::requireObject(value);
    return RestartRecord{decodeBoot(json::requireField(value, "boot")), decodeKind(json::requireField(value, "kind")),
                         decodeReading(json::requireField(value, "before")),
                         decodeAfter(json::requireField(value, "after"))};
}

Json encodeLatest(const RestartHistory::Latest& latest) {
    return Json{{"boot", encodeBoot(latest.boot)}, {"reading", encodeReading(latest.reading)}};
}

RestartHistory::Latest decodeLatest(const Json& value) {
    json::requireObject(value);
    return RestartHistory::Latest{decodeBoot(json::requireField(value, "boot")),
                                  decodeReading(json::requireField(value, "reading"))};
}

Json encodeChoice(const RestartHistory::Choice& choice) {
    Json object{{"bootID", choice.bootID}, {"at", json::fromDate(choice.at)}};
    json::writeOptional(object, "reason", choice.reason, fromQString);
    return object;
}

RestartHistory::Choice decodeChoice(const Json& value) {
    json::requireObject(value);
    return RestartHistory::Choice{json::readString(value, "bootID"), json::readDate(value, "at"),
                                  toQString(json::readOptional(value, "reason", json::toString))};
}

} // namespace

// Records are written in stored order, newest first, so decoding restores that order without
// sorting.
Json encodeRestartHistory(const RestartHistory& history) {
    Json records = Json::array();
    for (const RestartRecord& record : history.records) {
        records.push_back(encodeRecord(record));
    }
    Json object{{"records", std::move(records)}};
    json::writeOptional(object, "latest", history.latest, encodeLatest);
    json::writeOptional(object, "choice", history.choice, encodeChoice);
    json::writeOptional(object, "payoffShown", history.payoffShown);
    return object;
}

// The explicit array check gives a decoding error instead of iterating a non-array value.
RestartHistory decodeRestartHistory(const Json& value) {
    json::requireObject(value);
    const Json& records = json::requireField(value, "records");
    if (!records.is_array()) {
        throw json::DecodingError(std::string("Expected to decode an array but found ") + records.type_name() + ".");
    }
    RestartHistory history;
    history.records.reserve(records.size());
    for (const Json& record : records) {
        history.records.push_back(decodeRecord(record));
    }
    // The optional parts use the same decoders as the records, so a present but malformed "latest"
    // or "choice" also rejects the file.
    history.latest = json::readOptional(value, "latest", decodeLatest);
    history.choice = json::readOptional(value, "choice", decodeChoice);
    history.payoffShown = json::readOptional(value, "payoffShown", json::toString);
    return history;
}

} // namespace tolvenmark
