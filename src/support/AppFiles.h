#pragma once

#include "support/StoredFile.h"

#include <QByteArray>
#include <QLoggingCategory>
#include <QString>
#include <map>
#include <optional>
#include <string>

namespace tolvenmark {

// The app's own folder of files, "~/.local/share/Tolvenmark" ($XDG_DATA_HOME), each file a StoredFile.
class AppFiles {
public:
    explicit AppFiles(QString folder = defaultFolder());

    static QString defaultFolder();
    const QString& folder() const { return m_folder; }
    QString path(const QString& fileName) const;

    // Whole and atomic (writeFileAtomically). A failed write, or one refused because the file exists but
    // could not be read, is logged at error level under `category`; the caller keeps its state in memory.
    bool write(const QString& fileName, const QByteArray& bytes, const QLoggingCategory& category);

    // Reads and decodes a file. Missing or unreadable: none, silently. Undecodable or too large: logged at
    // error level, set aside once, none.
    template <class Decode>
    auto load(const QString& fileName, Decode decode, const QLoggingCategory& category)
        -> std::optional<typename decltype(decode(QByteArray{}))::value_type> {
        StoredFile& file = stored(fileName);
        const auto bytes = file.load(category);
        if (!bytes) {
            return std::nullopt;
        }
        auto decoded = decode(*bytes);
        if (!decoded) {
            file.setAside(QString::fromStdString(std::string(decoded.error())), category);
            return std::nullopt;
        }
        return std::move(*decoded);
    }

private:
    StoredFile& stored(const QString& fileName);

    QString m_folder;
    std::map<QString, StoredFile> m_files;
};

} // namespace tolvenmark
