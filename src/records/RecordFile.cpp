/*
 * Helpers for locating a record file among the app's files and writing it, logging any failure
 * under the caller's category and message.
 */
#include "records/RecordFile.h"

#include <QDir>
#include <exception>

namespace tolvenmark {

std::optional<QString> appFileLocation(const QString& fileName, const AppFiles& files) {
    // An empty or relative folder gives none, so no record file is placed relative to the working
    // directory.
    if (files.folder().isEmpty() || !QDir::isAbsolutePath(files.folder())) {
        return std::nullopt;
    }
    return files.path(fileName);
}

bool saveTextFile(const StoredFile& file, const std::function<std::string()>& text, const QLoggingCategory& category,
                  const char* failure) {
    std::string bytes;
    // The encoder runs inside the try so that an exception from it is logged and returned as
    // false, with nothing written.
    try {
        bytes = text();
    } catch (const std::exception& error) {
        qCCritical(category, "%s: %s", failure, error.what());
        return false;
    }
    const auto written = file.save(QByteArray::fromStdString(bytes));
    if (!written) {
        qCCritical(category, "%s: %s", failure, qUtf8Printable(written.error()));
        return false;
    }
    return true;
}

} // namespace tolvenmark
