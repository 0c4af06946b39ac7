/*
 * Serializes a MacStatus into the JSON text of "Status.json" and formats the times it holds. The
 * fields every status has go into the initial object. The optional ones go through writeOptional,
 * with enumerations written by raw name. Text is converted from QString, and every time passes
 * through statusTimeText.
 */
#include "records/MacStatusFile.h"

#include "support/JsonCodec.h"

#include <QDateTime>
#include <cmath>

namespace tolvenmark {

namespace {

json::Json fromText(const QString& text) {
    return text.toStdString();
}

json::Json fromTime(Date date) {
    return statusTimeText(date).toStdString();
}

} // namespace

QString statusTimeText(Date date) {
    // Flooring drops the fraction, so 19:00:00.9 writes as 19:00:00; a time before the epoch, such
    // as -1.5 s, rounds down to the earlier second, -2.
    const QDateTime time = Date{std::floor(date.seconds)}.toQDateTime().toUTC();
    // The T and Z are literal; the toUTC above is what makes the Z true.
    return time.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"));
}

std::string encodeMacStatus(const MacStatus& status) {
    // nlohmann keeps an object's keys sorted, leaves "/" alone and writes 64-bit integers exactly.
    json::Json object{{"verdict", std::string(rawValue(status.verdict))},
                      {"summary", fromText(status.summary)},
                      {"headline", fromText(status.headline)},
                      {"updatedAt", fromTime(status.updatedAt)},
                      {"checkIntervalSeconds", status.checkIntervalSeconds},
                      {"isPaused", status.isPaused}};
    json::writeOptional(object, "level", status.level,
                        [](auto level) { return json::Json(std::string(rawValue(level))); });
    json::writeOptional(object, "pressure", status.pressure,
                        [](auto p) { return json::Json(std::string(rawValue(p))); });
    json::writeOptional(object, "uptimeSeconds", status.uptimeSeconds);
    json::writeOptional(object, "swapUsedBytes", status.swapUsedBytes);
    json::writeOptional(object, "swapTotalBytes", status.swapTotalBytes);
    json::writeOptional(object, "quitApp", status.quitApp, fromText);
    json::writeOptional(object, "snoozedUntil", status.snoozedUntil, fromTime);
    json::writeOptional(object, "remindedAt", status.remindedAt, fromTime);
    json::writeOptional(object, "pendingUpdate", status.pendingUpdate, fromText);
    // Indent of two spaces; ensure_ascii off keeps non-ASCII text as UTF-8; invalid UTF-8 is
    // replaced instead of throwing; the file ends with a newline.
    return object.dump(2, ' ', false, json::Json::error_handler_t::replace) + '\n';
}

} // namespace tolvenmark
