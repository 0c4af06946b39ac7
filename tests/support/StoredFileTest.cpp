/*
 * Tests StoredFile loading and saving, and writeFileAtomically, in a temporary folder. The tests
 * cover the inclusive size limit, which kinds of path a save may replace, that permissions survive
 * a save, and the order of sync and rename calls. The fixture owns the folder and a log capture;
 * errors() picks out the critical messages of the tolvenmark.history category. The last test
 * reruns this binary under strace with only the permissions test selected, then reads the trace to
 * check the order in which the kernel got the calls.
 */
#include "support/StoredFile.h"

#include "fakes/LogCapture.h"
#include "fakes/TempDir.h"
#include "support/Log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tolvenmark {
namespace {

using testing::LogCapture;
using testing::TempDir;

class StoredFileTest : public ::testing::Test {
protected:
    TempDir temp;
    LogCapture log;

    // Critical messages in the history category, which the failed loads below produce.
    std::vector<QString> errors() const { return log.texts(QStringLiteral("tolvenmark.history"), QtCriticalMsg); }
    QStringList entries() const {
        // Hidden and System entries are included so temporary copies, FIFOs and the like show up;
        // sorting keeps comparisons stable.
        QStringList names =
            QDir(temp.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        names.sort();
        return names;
    }
    bool makeFifo(const QString& name) const {
        return ::mkfifo(QFile::encodeName(temp.file(name)).constData(), 0600) == 0;
    }
    bool link(const QString& target, const QString& name) const {
        // Makes a symbolic link at name pointing to target, both inside the temporary folder.
        return QFile::link(temp.file(target), temp.file(name));
    }
};

// Sparse: the size is there without the bytes.
TEST_F(StoredFileTest, TheSizeLimitIsInclusive) {
    const QString path = temp.write(QStringLiteral("Data.json"), "");
    // truncate grows the empty file sparsely to exactly the limit, and the load accepts it.
    ASSERT_EQ(::truncate(QFile::encodeName(path).constData(), StoredFile::defaultSizeLimit), 0);
    EXPECT_EQ(StoredFile(path).load(logHistory())->size(), StoredFile::defaultSizeLimit);

    // One byte over the limit: the load returns nullopt, keeps the file as Data.json.unreadable
    // and logs one error naming both sizes.
    ASSERT_EQ(::truncate(QFile::encodeName(path).constData(), StoredFile::defaultSizeLimit + 1), 0);
    EXPECT_EQ(StoredFile(path).load(logHistory()), std::nullopt);
    EXPECT_TRUE(temp.exists(QStringLiteral("Data.json.unreadable")));
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_EQ(errors()[0], QStringLiteral("Could not read Data.json: 16777217 bytes, more than the 16777216 a stored "
                                          "file may have; kept it as %1.unreadable")
                               .arg(path));
}

// A link is followed to a regular file, as an editor would; whatever else sits there is not ours to replace.
TEST_F(StoredFileTest, ASaveReplacesOnlyARegularFileOrNothing) {
    temp.write(QStringLiteral("real/Data.json"), "old");
    ASSERT_TRUE(link(QStringLiteral("real/Data.json"), QStringLiteral("Linked.json")));
    // A save through a link writes the target's content and leaves the link itself in place.
    ASSERT_TRUE(writeFileAtomically(temp.file(QStringLiteral("Linked.json")), "new"));
    EXPECT_TRUE(QFileInfo(temp.file(QStringLiteral("Linked.json"))).isSymLink());
    EXPECT_EQ(temp.read(QStringLiteral("real/Data.json")), "new");

    ASSERT_TRUE(makeFifo(QStringLiteral("fifo")));
    ASSERT_TRUE(link(QStringLiteral("fifo"), QStringLiteral("ToFifo.json")));
    ASSERT_TRUE(link(QStringLiteral("nowhere"), QStringLiteral("Dangling.json")));
    temp.makeFolder(QStringLiteral("Folder.json"));
    // A FIFO, a link to a FIFO, a dangling link and a folder: each load gives nullopt and each
    // save fails, and the checks after the loop show all four unchanged.
    for (const QString& name : {QStringLiteral("fifo"), QStringLiteral("ToFifo.json"), QStringLiteral("Dangling.json"),
                                QStringLiteral("Folder.json")}) {
        StoredFile file(temp.file(name));
        EXPECT_EQ(file.load(logHistory()), std::nullopt) << name.toStdString();
        EXPECT_FALSE(file.save("replaced")) << name.toStdString();
    }
    EXPECT_TRUE(QFileInfo(temp.file(QStringLiteral("ToFifo.json"))).isSymLink());
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(temp.file(QStringLiteral("fifo"))).constData(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
    // The save through the dangling link did not create its target.
    EXPECT_FALSE(temp.exists(QStringLiteral("nowhere")));
    EXPECT_TRUE(QFileInfo(temp.file(QStringLiteral("Folder.json"))).isDir());
}

TEST_F(StoredFileTest, ASaveKeepsTheFilesPermissions) {
    const QString path = temp.write(QStringLiteral("Data.json"), "old");
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    ASSERT_TRUE(writeFileAtomically(path, "new"));
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0);
    // The mask keeps the permission and special bits and drops the file-type bits from st_mode.
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    EXPECT_EQ(temp.read(QStringLiteral("Data.json")), "new");
}

// A power loss right after a save must bring back neither the old file nor a torn one: the copy is synced before
// the rename, and the folder after it. Watched from outside, in the order the kernel got the calls, while the
// test above saves.
TEST_F(StoredFileTest, TheCopyIsSyncedBeforeTheRenameAndTheFolderAfterIt) {
    const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
    if (strace.isEmpty()) {
        GTEST_SKIP() << "needs strace";
    }
    const QString trace = temp.file(QStringLiteral("trace"));
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0")); // no leak check under ptrace
    process.setProcessEnvironment(environment);
    // -f also traces child threads and processes, -qq silences strace's own messages, -o writes
    // the trace to a file, and -e limits it to the open, sync and rename calls.
    process.start(strace,
                  {QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-o"), trace, QStringLiteral("-e"),
                   QStringLiteral("trace=openat,fsync,fdatasync,rename,renameat,renameat2"),
                   QCoreApplication::applicationFilePath(),
                   QStringLiteral("--gtest_filter=StoredFileTest.ASaveKeepsTheFilesPermissions")});
    ASSERT_TRUE(process.waitForFinished(120000));
    const QString output = QString::fromUtf8(process.readAllStandardError());
    // Where ptrace is forbidden, strace reports this and the test is skipped rather than failed.
    if (output.contains(QStringLiteral("Operation not permitted"))) {
        GTEST_SKIP() << "tracing is not permitted here: " << output.toStdString();
    }
    ASSERT_EQ(process.exitCode(), 0) << output.toStdString();

    QFile file(trace);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList calls = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    // Captures the folder descriptor passed to openat and the descriptor returned for the new
    // temporary copy, named Data.json.tmp- plus six word characters.
    const QRegularExpression created(
        QStringLiteral(R"(openat\((\d+), "Data\.json\.tmp-\w{6}", .*O_CREAT.*\) = (\d+))"));
    // Matches a successful rename, by renameat or renameat2, of that copy onto Data.json.
    const QRegularExpression renamed(
        QStringLiteral(R"(renameat2?\((\d+), "Data\.json\.tmp-\w{6}", (\d+), "Data\.json".*\) = 0)"));
    QString folder;
    QString copy;
    QStringList afterCreate; // the calls on the copy and the folder, in order
    // Calls before the copy is created are ignored; after it, each sync of the copy or the folder
    // and the rename is recorded in trace order.
    for (const QString& call : calls) {
        if (const auto match = created.match(call); match.hasMatch()) {
            folder = match.captured(1);
            copy = match.captured(2);
        } else if (!copy.isEmpty()) {
            if (renamed.match(call).hasMatch()) {
                afterCreate << QStringLiteral("rename");
            } else if (call.contains(QStringLiteral("fsync(%1)").arg(copy)) ||
                       call.contains(QStringLiteral("fdatasync(%1)").arg(copy))) {
                afterCreate << QStringLiteral("sync copy");
            } else if (call.contains(QStringLiteral("fsync(%1)").arg(folder))) {
                afterCreate << QStringLiteral("sync folder");
            }
        }
    }
    // Any other order, a missing sync or a second rename changes the joined text.
    EXPECT_EQ(afterCreate.join(QStringLiteral(", ")).toStdString(), "sync copy, rename, sync folder");
}

} // namespace
} // namespace tolvenmark
