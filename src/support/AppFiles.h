#pragma once

#include <QByteArray>
#include <QLoggingCategory>
#include <QString>
#include <expected>
#include <optional>
#include <string>

namespace tolvenmark {

// Whole-file atomic writes: the old file stays whole when the write fails. Creates missing folders.
// Returns the error's description on failure.
std::expected<void, QString> writeFileAtomically(const QString& path, const QByteArray& bytes);

// The file's contents; none when it is missing or cannot be read.
std::optional<QByteArray> readFileIfPresent(const QString& path);

// Moves a file that does not decode out of the way (to "<name>.unreadable", or a numbered variant when
// that exists) so the next save keeps it. Returns the new path, or none when it could not be moved.
std::optional<QString> setFileAside(const QString& path);

// The app's own folder of files, "~/.local/share/Tolvenmark" ($XDG_DATA_HOME).
class AppFiles {
public:
    explicit AppFiles(QString folder = defaultFolder());

    static QString defaultFolder();
    const QString& folder() const { return m_folder; }
    QString path(const QString& fileName) const;

    // A failed write is logged at error level under `category`; the caller keeps its state in memory.
    bool write(const QString& fileName, const QByteArray& bytes, const QLoggingCategory& category) const;

    // Reads and decodes a file. Missing or unreadable: none, silently. Undecodable: logged at error level,
    // set aside once, none.
    template <class Decode>
    auto load(const QString& fileName, Decode decode, const QLoggingCategory& category) const
        -> std::optional<typename decltype(decode(QByteArray{}))::value_type> {
        const auto bytes = readFileIfPresent(path(fileName));
        if (!bytes) {
            return std::nullopt;
        }
        auto decoded = decode(*bytes);
        if (!decoded) {
            reportUndecodable(fileName, QString::fromStdString(std::string(decoded.error())), category);
            return std::nullopt;
        }
        return std::move(*decoded);
    }

private:
    void reportUndecodable(const QString& fileName, const QString& error, const QLoggingCategory& category) const;

    QString m_folder;
};

} // namespace tolvenmark
