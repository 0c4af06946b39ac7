#include "support/AppFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace tolvenmark {

std::expected<void, QString> writeFileAtomically(const QString& path, const QByteArray& bytes) {
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath())) {
        return std::unexpected(QStringLiteral("Could not create the folder %1").arg(info.absolutePath()));
    }
    // Unbuffered, and every short write checked here: QSaveFile::commit() ignores an error of the flush it
    // does while closing, and would then put a truncated file in place of the old one.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        return std::unexpected(file.errorString());
    }
    qint64 written = 0;
    while (written < bytes.size()) {
        const qint64 count = file.write(bytes.constData() + written, bytes.size() - written);
        if (count <= 0) {
            // Dropping the unfinished QSaveFile removes its temporary file; the old file is untouched.
            const QString error = file.errorString();
            file.cancelWriting();
            return std::unexpected(error);
        }
        written += count;
    }
    if (!file.commit()) {
        return std::unexpected(file.errorString());
    }
    return {};
}

std::optional<QByteArray> readFileIfPresent(const QString& path) {
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        return std::nullopt;
    }
    return bytes;
}

std::optional<QString> setFileAside(const QString& path) {
    for (int n = 1; n <= 100; ++n) {
        const QString target =
            n == 1 ? path + QStringLiteral(".unreadable") : QStringLiteral("%1.%2.unreadable").arg(path).arg(n);
        if (QFileInfo::exists(target)) {
            continue;
        }
        if (QFile::rename(path, target)) {
            return target;
        }
        return std::nullopt;
    }
    return std::nullopt;
}

AppFiles::AppFiles(QString folder) : m_folder(std::move(folder)) {}

QString AppFiles::defaultFolder() {
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base)) {
        base = QDir::homePath() + QStringLiteral("/.local/share");
    }
    return base + QStringLiteral("/Tolvenmark");
}

QString AppFiles::path(const QString& fileName) const { return m_folder + QLatin1Char('/') + fileName; }

bool AppFiles::write(const QString& fileName, const QByteArray& bytes, const QLoggingCategory& category) const {
    const auto written = writeFileAtomically(path(fileName), bytes);
    if (!written) {
        qCCritical(category, "Could not write %s: %s", qUtf8Printable(fileName), qUtf8Printable(written.error()));
        return false;
    }
    return true;
}

void AppFiles::reportUndecodable(const QString& fileName, const QString& error,
                                 const QLoggingCategory& category) const {
    const auto aside = setFileAside(path(fileName));
    if (aside) {
        qCCritical(category, "Could not read %s: %s; kept it as %s", qUtf8Printable(fileName),
                   qUtf8Printable(error), qUtf8Printable(*aside));
    } else {
        qCCritical(category, "Could not read %s: %s", qUtf8Printable(fileName), qUtf8Printable(error));
    }
}

} // namespace tolvenmark
