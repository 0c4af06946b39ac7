/*
 * Resolves the app's data folder and keeps one StoredFile per file name; each is created on first
 * use and then reused, and all writes and loads go through it.
 */
#include "support/AppFiles.h"

#include <QDir>

namespace tolvenmark {

AppFiles::AppFiles(QString folder) : m_folder(std::move(folder)) {}

QString AppFiles::defaultFolder() {
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored, as the XDG base directory rules require, and the home
    // default is used.
    if (base.isEmpty() || !QDir::isAbsolutePath(base)) {
        base = QDir::homePath() + QStringLiteral("/.local/share");
    }
    return base + QStringLiteral("/Tolvenmark");
}

QString AppFiles::path(const QString& fileName) const {
    return m_folder + QLatin1Char('/') + fileName;
}

StoredFile& AppFiles::stored(const QString& fileName) {
    // try_emplace builds a StoredFile only for a new name. std::map never moves its nodes, so
    // references already handed out stay valid.
    return m_files.try_emplace(fileName, path(fileName)).first->second;
}

bool AppFiles::write(const QString& fileName, const QByteArray& bytes, const QLoggingCategory& category) {
    const auto written = stored(fileName).save(bytes);
    if (!written) {
        qCCritical(category, "Could not write %s: %s", qUtf8Printable(fileName), qUtf8Printable(written.error()));
        return false;
    }
    return true;
}

} // namespace tolvenmark
