#pragma once

#include "support/AppFiles.h"
#include "support/JsonCodec.h"
#include "support/StoredFile.h"

#include <QLoggingCategory>
#include <QString>
#include <functional>
#include <optional>
#include <string>

namespace tolvenmark {

// Where the app keeps `fileName`; none when the folder of the app's files is unknown.
std::optional<QString> appFileLocation(const QString& fileName, const AppFiles& files = AppFiles());

// Reads a stored JSON file whole (StoredFile::load). Missing or unreadable: none, silently. Undecodable: logged
// at error level as "<failure>: <error>" and set aside, so the next save does not destroy it; none.
template <class T>
std::optional<T> loadJsonFile(StoredFile& file, const std::function<T(const json::Json&)>& decode,
                              const QLoggingCategory& category, const char* failure) {
    const auto bytes = file.load(category);
    if (!bytes) {
        return std::nullopt;
    }
    auto decoded =
        json::decodeText(std::string_view(bytes->constData(), static_cast<std::size_t>(bytes->size())), decode);
    if (!decoded) {
        qCCritical(category, "%s: %s", failure, decoded.error().c_str());
        file.setAside(QString::fromStdString(decoded.error()), category);
        return std::nullopt;
    }
    return std::move(*decoded);
}

// Writes `text` to `file` atomically (StoredFile::save), creating its folder; a failure, a refused save of a
// file that could not be read included, is logged at error level as "<failure>: <error>". False on failure.
bool saveTextFile(const StoredFile& file, const std::function<std::string()>& text, const QLoggingCategory& category,
                  const char* failure);

} // namespace tolvenmark
