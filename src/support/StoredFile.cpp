/*
 * Keeps a file whole on disk. A write goes to a randomly named copy in the same folder, opened
 * through a folder descriptor, and is synced and renamed over the target before the folder itself
 * is synced. A read stats the file first and refuses anything that is not a regular file or is too
 * large. StoredFile::load sweeps away copies left by interrupted saves, reads within the size
 * limit, and sets a refusal that blocks every later save when the file exists but can be neither
 * read nor moved aside. Links are resolved first, so copies, sweeps and renames all act in the
 * final file's folder.
 */
#include "support/StoredFile.h"

#include "support/UniqueFd.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <variant>

namespace tolvenmark {

namespace {

// tempName builds this pattern and isTempName checks it, so the infix and the length must stay the
// same for both.
constexpr QLatin1String tempInfix(".tmp-");
constexpr int tempSuffixLength = 6;

QString errnoText(int error) {
    return qt_error_string(error);
}

QByteArray encoded(const QString& path) {
    return QFile::encodeName(path);
}

// The file a write really replaces: the path itself, or for a link the file it finally names.
std::expected<QString, QString> writtenPath(const QString& path) {
    struct stat status {};
    // A failed lstat (the file is missing) or a path that is not a link is returned unchanged, and
    // the write then creates that path.
    if (::lstat(encoded(path).constData(), &status) != 0 || !S_ISLNK(status.st_mode)) {
        return path;
    }
    // realpath with a null buffer allocates the result, which std::free releases. A dangling link
    // makes it fail, and that becomes the error below.
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(encoded(path).constData(), nullptr),
                                                               &std::free);
    if (!resolved) {
        return std::unexpected(QStringLiteral("The link %1 leads to no file: %2").arg(path, errnoText(errno)));
    }
    return QFile::decodeName(resolved.get());
}

bool isTempName(const QString& entry, const QString& fileName) {
    // For "state.json" the prefix is 10 + 5 = 15, so only a 21-character entry such as
    // "state.json.tmp-a9Z3kq" can match.
    const qsizetype prefix = fileName.size() + tempInfix.size();
    if (entry.size() != prefix + tempSuffixLength || !entry.startsWith(fileName) ||
        !QStringView(entry).sliced(fileName.size()).startsWith(tempInfix)) {
        return false;
    }
    for (const QChar c : QStringView(entry).sliced(prefix)) {
        // The six characters after the infix must be digits or ASCII letters; anything else means
        // the entry is not one of our copies.
        if (!(c.isDigit() || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'))) {
            return false;
        }
    }
    return true;
}

QString tempName(const QString& fileName) {
    static constexpr char alphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString name = fileName + tempInfix;
    for (int i = 0; i < tempSuffixLength; ++i) {
        // sizeof counts the terminating NUL, so subtracting 1 leaves the 62 real characters, and
        // bounded(62) yields 0 to 61.
        name += QLatin1Char(alphabet[QRandomGenerator::global()->bounded(int(sizeof alphabet) - 1)]);
    }
    return name;
}

// Opens a new temporary copy beside the file; sets `name` to its name.
std::expected<UniqueFd, QString> createTemp(int folder, const QString& fileName, QString& name) {
    // O_EXCL turns a name that already exists into EEXIST, so a fresh name is drawn, and
    // O_NOFOLLOW refuses a link at that name. After 100 collisions the write fails with EEXIST.
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = tempName(fileName);
        UniqueFd fd(
            ::openat(folder, encoded(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666));
        if (fd.isValid()) {
            return fd;
        }
        if (errno != EEXIST) {
            return std::unexpected(errnoText(errno));
        }
    }
    return std::unexpected(errnoText(EEXIST));
}

std::expected<void, QString> writeAll(int fd, const QByteArray& bytes) {
    qsizetype written = 0;
    // write may accept fewer bytes than asked, so the loop continues from the offset reached. A
    // call interrupted by a signal is retried.
    while (written < bytes.size()) {
        const ssize_t count =
            ::write(fd, bytes.constData() + written, static_cast<std::size_t>(bytes.size() - written));
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            return std::unexpected(errnoText(errno));
        }
        written += count;
    }
    return {};
}

// Writes, syncs and closes the temporary copy, then renames it over the file.
std::expected<void, QString> replaceWith(int folder, const QString& fileName, const QByteArray& bytes,
                                         std::optional<mode_t> keptMode) {
    QString temp;
    auto fd = createTemp(folder, fileName, temp);
    if (!fd) {
        return std::unexpected(fd.error());
    }
    auto done = writeAll(fd->get(), bytes);
    if (done && keptMode) {
        (void)::fchmod(fd->get(), *keptMode); // the old file's permissions; a failure leaves the usual ones
    }
    // The data is synced before the rename, so the file's name never points at contents that are
    // not yet on disk.
    if (done && ::fsync(fd->get()) != 0) {
        done = std::unexpected(errnoText(errno));
    }
    // The descriptor is closed here rather than left to the holder, so that an error reported only
    // at close stops the rename.
    if (done && ::close(fd->release()) != 0) {
        done = std::unexpected(errnoText(errno));
    }
    if (done && ::renameat(folder, encoded(temp).constData(), folder, encoded(fileName).constData()) != 0) {
        done = std::unexpected(errnoText(errno));
    }
    // Any failed step, the rename included, removes the copy, so a failure leaves only the old
    // file.
    if (!done) {
        ::unlinkat(folder, encoded(temp).constData(), 0);
    }
    return done;
}

struct Missing {};
struct NotAFile {};
struct Unreadable {
    QString error;
};
struct TooLarge {
    qint64 size;
};
using ReadOutcome = std::variant<QByteArray, Missing, NotAFile, Unreadable, TooLarge>;

// ENOTDIR means a component of the path is not a folder. Like ENOENT, it counts as no file, which
// sets no refusal.
ReadOutcome failedRead(int error) {
    if (error == ENOENT || error == ENOTDIR) {
        return Missing{};
    }
    return Unreadable{errnoText(error)};
}

// Never opens what is not a regular file (a FIFO would block, a device may act on being opened), and never
// reads more than `limit` bytes.
ReadOutcome readWhole(const QString& path, qint64 limit) {
    struct stat status {};
    // stat follows links, so a link to a regular file is read.
    if (::stat(encoded(path).constData(), &status) != 0) {
        return failedRead(errno);
    }
    if (!S_ISREG(status.st_mode)) {
        return NotAFile{};
    }
    // O_NONBLOCK keeps open from blocking if a FIFO replaced the file after the stat. The fstat
    // below checks the opened file again.
    const UniqueFd fd(::open(encoded(path).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!fd.isValid()) {
        return failedRead(errno);
    }
    if (::fstat(fd.get(), &status) != 0) {
        return Unreadable{errnoText(errno)};
    }
    if (!S_ISREG(status.st_mode)) {
        return NotAFile{};
    }
    // The size is checked before any byte is read, and the check repeats while reading in case the
    // file grows.
    if (status.st_size > limit) {
        return TooLarge{status.st_size};
    }
    QByteArray bytes;
    bytes.reserve(status.st_size);
    char buffer[1 << 16];
    for (;;) {
        const ssize_t count = ::read(fd.get(), buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            return Unreadable{errnoText(errno)};
        }
        if (count == 0) {
            return bytes;
        }
        if (bytes.size() + count > limit) {
            return TooLarge{bytes.size() + count}; // it grew while being read
        }
        bytes.append(buffer, count);
    }
}

std::optional<QString> moveAside(const QString& path) {
    // The candidate names are "<path>.unreadable", then "<path>.2.unreadable" up to
    // "<path>.100.unreadable". A dangling link makes exists() false, so isSymLink also counts it
    // as taken. A failed rename ends the search at once.
    for (int n = 1; n <= 100; ++n) {
        const QString target =
            n == 1 ? path + QStringLiteral(".unreadable") : QStringLiteral("%1.%2.unreadable").arg(path).arg(n);
        if (QFileInfo::exists(target) || QFileInfo(target).isSymLink()) {
            continue;
        }
        if (QFile::rename(path, target)) {
            return target;
        }
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

std::expected<void, QString> writeFileAtomically(const QString& path, const QByteArray& bytes) {
    const auto target = writtenPath(path);
    if (!target) {
        return std::unexpected(target.error());
    }
    const QFileInfo info(*target);
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(info.absolutePath())) {
        return std::unexpected(QStringLiteral("Could not create the folder %1").arg(info.absolutePath()));
    }
    struct stat existing {};
    std::optional<mode_t> keptMode;
    // An existing file's permission bits (07777, setuid and sticky included) pass to the new copy.
    // A missing file (ENOENT) leaves the copy with 0666 as narrowed by the umask.
    if (::stat(encoded(*target).constData(), &existing) == 0) {
        if (!S_ISREG(existing.st_mode)) {
            return std::unexpected(QStringLiteral("%1 is not a regular file").arg(*target));
        }
        keptMode = existing.st_mode & 07777;
    } else if (errno != ENOENT) {
        return std::unexpected(errnoText(errno));
    }
    // A single folder descriptor anchors the create, the rename and the cleanup, and the final
    // fsync uses the same one.
    const UniqueFd folder(::open(encoded(info.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.isValid()) {
        return std::unexpected(errnoText(errno));
    }
    if (auto replaced = replaceWith(folder.get(), info.fileName(), bytes, keptMode); !replaced) {
        return replaced;
    }
    // The rename lives in the folder: without this a power loss may still bring back the old file.
    if (::fsync(folder.get()) != 0) {
        return std::unexpected(QStringLiteral("The folder could not be synced: %1").arg(errnoText(errno)));
    }
    return {};
}

StoredFile::StoredFile(QString path, qint64 sizeLimit) : m_path(std::move(path)), m_sizeLimit(sizeLimit) {}

std::optional<QByteArray> StoredFile::load(const QLoggingCategory& category) {
    // The refusal is cleared before reading, so a later load that succeeds lifts a refusal set by
    // an earlier one.
    removeInterruptedSaves(m_path, category);
    m_refusal.reset();
    ReadOutcome outcome = readWhole(m_path, m_sizeLimit);
    if (auto* bytes = std::get_if<QByteArray>(&outcome)) {
        return std::move(*bytes);
    }
    // An unreadable file stays in place, and the refusal keeps save from overwriting it.
    if (const auto* unreadable = std::get_if<Unreadable>(&outcome)) {
        m_refusal =
            QStringLiteral("the file exists but could not be read (%1), so it is not replaced").arg(unreadable->error);
    } else if (const auto* tooLarge = std::get_if<TooLarge>(&outcome)) {
        // Missing and NotAFile return none with no refusal; a save over a non-regular path then
        // fails inside writeFileAtomically.
        setAside(QStringLiteral("%1 bytes, more than the %2 a stored file may have")
                     .arg(QString::number(tooLarge->size), QString::number(m_sizeLimit)),
                 category);
    }
    return std::nullopt;
}

void StoredFile::setAside(const QString& error, const QLoggingCategory& category) {
    const QString fileName = QFileInfo(m_path).fileName();
    // When the move works there is no refusal, because the next save then writes to a path that is
    // free.
    if (const auto aside = moveAside(m_path)) {
        qCCritical(category, "Could not read %s: %s; kept it as %s", qUtf8Printable(fileName), qUtf8Printable(error),
                   qUtf8Printable(*aside));
        return;
    }
    // A save would destroy the only copy of what the user had.
    qCCritical(category, "Could not read %s: %s; it could not be kept aside, so it is not replaced",
               qUtf8Printable(fileName), qUtf8Printable(error));
    m_refusal = QStringLiteral("the file could not be read nor kept aside, so it is not replaced");
}

std::expected<void, QString> StoredFile::save(const QByteArray& bytes) const {
    // Once set, the refusal holds until the next load.
    if (m_refusal) {
        return std::unexpected(*m_refusal);
    }
    return writeFileAtomically(m_path, bytes);
}

void removeInterruptedSaves(const QString& path, const QLoggingCategory& category) {
    // The link is resolved first, because writeFileAtomically places its copies beside the file
    // the link names.
    const auto target = writtenPath(path);
    if (!target) {
        return;
    }
    const QFileInfo info(*target);
    const QDir folder = info.absoluteDir();
    // The wildcard only narrows the listing; isTempName applies the exact rule. Hidden and System
    // entries are included so that nothing matching is skipped.
    const QStringList candidates = folder.entryList({info.fileName() + tempInfix + QStringLiteral("*")},
                                                    QDir::AllEntries | QDir::Hidden | QDir::System);
    for (const QString& entry : candidates) {
        const QByteArray copy = encoded(folder.filePath(entry));
        struct stat status {};
        // lstat keeps a link named like a copy from being followed. Only regular files owned by
        // the effective user are removed.
        if (!isTempName(entry, info.fileName()) || ::lstat(copy.constData(), &status) != 0 ||
            !S_ISREG(status.st_mode) || status.st_uid != ::geteuid()) {
            continue;
        }
        // A failed unlink is skipped without a log line.
        if (::unlink(copy.constData()) == 0) {
            qCInfo(category, "Removed %s, left by an interrupted save", qUtf8Printable(folder.filePath(entry)));
        }
    }
}

} // namespace tolvenmark
