#pragma once

#include <QByteArray>
#include <QLoggingCategory>
#include <QString>
#include <QtGlobal>
#include <expected>
#include <optional>

namespace tolvenmark {

// Replaces the file at `path` with `bytes`, whole and atomically: a new copy ("<name>.tmp-" and six letters or
// digits) is written beside it and synced, renamed over it, and the folder synced, so that a crash or a power
// loss leaves either the old file or the new one. A link is followed to the file it names. Only a regular file
// or nothing is replaced: a folder, FIFO or device there fails the write. Creates missing folders. Returns the
// error's description on failure.
std::expected<void, QString> writeFileAtomically(const QString& path, const QByteArray& bytes);

// Removes the copies that saves of the file at `path` left beside it when they were interrupted: only regular
// files of this user named exactly as writeFileAtomically names its copies; each removal is logged. For a file
// that is only ever written, where no load does it.
void removeInterruptedSaves(const QString& path, const QLoggingCategory& category);

// One stored file, read and written whole.
class StoredFile {
public:
    // Far above anything of ours; a larger file is not ours to read whole.
    static constexpr qint64 defaultSizeLimit = qint64{16} << 20;

    explicit StoredFile(QString path, qint64 sizeLimit = defaultSizeLimit);

    const QString& path() const { return m_path; }

    // The file's bytes, after removing the copies that an interrupted save left beside it. None when the file
    // is missing or not a regular file; none when it exists but cannot be read, and then no save replaces it
    // in this run; none for a file above the size limit, which is set aside unread, as undecodable.
    std::optional<QByteArray> load(const QLoggingCategory& category);

    // For bytes that do not decode: logged at error level and the file moved aside once, to
    // "<name>.unreadable" (or a numbered variant when that exists), so that the next save keeps it. When it
    // cannot be moved (every one of the names taken), it stays, and no save replaces it in this run.
    void setAside(const QString& error, const QLoggingCategory& category);

    // writeFileAtomically, refused for a file that load found but could not read or set aside.
    std::expected<void, QString> save(const QByteArray& bytes) const;

private:
    QString m_path;
    qint64 m_sizeLimit;
    std::optional<QString> m_refusal; // why a save must not replace the file there
};

} // namespace tolvenmark
