/*
 * Tests AppFiles, which keeps the app's data files in one folder: it picks that folder from an
 * absolute XDG_DATA_HOME or falls back to ~/.local/share, writes whole files and creates missing
 * folders, and loads them through a caller-supplied decoder. Failures are logged at critical level
 * under tolvenmark.history, and a failed write leaves the old file whole. A file that decodes
 * badly is moved aside under the first free .unreadable name, and a file that can neither be read
 * nor moved aside is never overwritten, so the user's data survives.
 */
#include "support/AppFiles.h"

#include "fakes/LogCapture.h"
#include "fakes/OrdinaryUser.h"
#include "fakes/TempDir.h"
#include "support/Log.h"

#include <QDir>
#include <csignal>
#include <expected>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>

namespace tolvenmark {
namespace {

using testing::LogCapture;
using testing::TempDir;

// A stand-in decoder: the file holds "ok:" and a value.
std::expected<std::string, std::string> decodeOk(const QByteArray& bytes) {
    // With "ok:short" this returns "short"; anything else, such as "garbage 1", fails with "not
    // ok", which then appears in the logged message.
    if (!bytes.startsWith("ok:")) {
        return std::unexpected(std::string("not ok"));
    }
    return bytes.mid(3).toStdString();
}

class AppFilesTest : public ::testing::Test {
protected:
    TempDir temp;
    LogCapture log;

    // Only critical messages under tolvenmark.history count as errors, so other log output does
    // not break the assertions.
    std::vector<QString> errors() const { return log.texts(QStringLiteral("tolvenmark.history"), QtCriticalMsg); }
    QStringList entries(const QString& folder) const {
        // Hidden entries are listed too, so a leftover dot-named temporary file would show up.
        return QDir(temp.file(folder)).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    }
};

TEST_F(AppFilesTest, TheFolderFollowsXdgDataHome) {
    qputenv("XDG_DATA_HOME", temp.path().toUtf8());
    EXPECT_EQ(AppFiles::defaultFolder(), temp.path() + QStringLiteral("/Tolvenmark"));
    // A relative XDG_DATA_HOME is ignored just like an unset one, and both fall back to
    // ~/.local/share/Tolvenmark.
    qputenv("XDG_DATA_HOME", "relative/is/ignored");
    EXPECT_EQ(AppFiles::defaultFolder(), QDir::homePath() + QStringLiteral("/.local/share/Tolvenmark"));
    qunsetenv("XDG_DATA_HOME");
    EXPECT_EQ(AppFiles::defaultFolder(), QDir::homePath() + QStringLiteral("/.local/share/Tolvenmark"));
}

TEST_F(AppFilesTest, WritesCreateMissingFoldersAndReplaceTheWholeFile) {
    AppFiles files(temp.file(QStringLiteral("a/b/Tolvenmark")));
    ASSERT_TRUE(files.write(QStringLiteral("Data.json"), "ok:a much longer first version", logHistory()));
    // The short second version must not keep the tail of the longer first one.
    ASSERT_TRUE(files.write(QStringLiteral("Data.json"), "ok:short", logHistory()));
    EXPECT_EQ(temp.read(QStringLiteral("a/b/Tolvenmark/Data.json")), "ok:short");
    // No temporary or backup file may be left next to the data file after a successful write.
    EXPECT_EQ(entries(QStringLiteral("a/b/Tolvenmark")), QStringList{QStringLiteral("Data.json")});
    EXPECT_EQ(files.load(QStringLiteral("Data.json"), decodeOk, logHistory()), "short");
    EXPECT_TRUE(errors().empty());
}

TEST_F(AppFilesTest, AFailedWriteIsLoggedAtErrorLevelWithItsDescription) {
    // A plain file sits where the folder should be, so creating the folder fails.
    temp.write(QStringLiteral("blocked"), "a file where the folder should be");
    AppFiles underAFile(temp.file(QStringLiteral("blocked/Tolvenmark")));
    EXPECT_FALSE(underAFile.write(QStringLiteral("Data.json"), "ok:1", logHistory()));

    // A folder named Data.json blocks the write, and it must still be there afterwards.
    temp.makeFolder(QStringLiteral("files/Data.json"));
    AppFiles ontoAFolder(temp.file(QStringLiteral("files")));
    EXPECT_FALSE(ontoAFolder.write(QStringLiteral("Data.json"), "ok:1", logHistory()));

    const auto logged = errors();
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_TRUE(logged[0].startsWith(QStringLiteral("Could not write Data.json: Could not create the folder")))
        << logged[0].toStdString();
    EXPECT_EQ(logged[1], QStringLiteral("Could not write Data.json: %1 is not a regular file")
                             .arg(temp.file(QStringLiteral("files/Data.json"))));
    EXPECT_TRUE(QFileInfo(temp.file(QStringLiteral("files/Data.json"))).isDir());
}

// The write itself fails part-way (the process may not write files larger than 8 bytes): the old file must
// come through whole and no partial file may be left beside it.
TEST_F(AppFilesTest, AFailedWriteLeavesTheOldFileWhole) {
    AppFiles files(temp.file(QStringLiteral("Tolvenmark")));
    ASSERT_TRUE(files.write(QStringLiteral("Data.json"), "ok:old", logHistory()));

    // SIGXFSZ is ignored so that going past the size limit makes the write fail with "File too
    // large" instead of killing the test process.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit tight = saved;
    // The 6 bytes of "ok:old" were written before this 8-byte limit was set; the 4099-byte new
    // content cannot fit under it.
    tight.rlim_cur = 8;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
    const bool written =
        files.write(QStringLiteral("Data.json"), QByteArray("ok:") + QByteArray(4096, 'x'), logHistory());
    // The limit and the signal handler are restored before any check, so later tests write
    // normally.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(written);
    EXPECT_EQ(temp.read(QStringLiteral("Tolvenmark/Data.json")), "ok:old");
    // Only Data.json remains, so the partly written temporary file was removed.
    EXPECT_EQ(entries(QStringLiteral("Tolvenmark")), QStringList{QStringLiteral("Data.json")});
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_EQ(errors()[0], QStringLiteral("Could not write Data.json: File too large"));
}

TEST_F(AppFilesTest, AMissingOrUnreadableFileIsSilentlyNone) {
    AppFiles files(temp.file(QStringLiteral("Tolvenmark")));
    // A missing file and a folder in the file's place both load as nullopt and log nothing.
    EXPECT_EQ(files.load(QStringLiteral("Data.json"), decodeOk, logHistory()), std::nullopt);
    temp.makeFolder(QStringLiteral("Tolvenmark/Data.json"));
    EXPECT_EQ(files.load(QStringLiteral("Data.json"), decodeOk, logHistory()), std::nullopt);
    EXPECT_TRUE(log.messages().empty());
    EXPECT_TRUE(QFileInfo(temp.file(QStringLiteral("Tolvenmark/Data.json"))).isDir());
}

// Read errors are not "no file": the first write would put an empty history in place of the user's.
TEST_F(AppFilesTest, AFileThatCannotBeReadIsNeverWrittenOver) {
    const QString path = temp.write(QStringLiteral("Tolvenmark/Data.json"), "ok:the user's");
    // Write-only permission makes reading fail with Permission denied, while the file still
    // exists.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::WriteOwner));
    // Run as an ordinary user because root would read the file regardless of its permission bits.
    const bool refused = testing::runAsOrdinaryUser(temp.path(), [&] {
        AppFiles files(temp.file(QStringLiteral("Tolvenmark")));
        // The load fails, and the write that follows must refuse instead of treating the file as
        // absent.
        return !files.load(QStringLiteral("Data.json"), decodeOk, logHistory()) &&
               !files.write(QStringLiteral("Data.json"), "ok:new", logHistory()) &&
               errors() ==
                   std::vector<QString>{QStringLiteral("Could not write Data.json: the file exists but could not be "
                                                       "read (Permission denied), so it is not replaced")};
    });
    EXPECT_TRUE(refused);
    // Read permission is given back so the test can check the contents are untouched.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    EXPECT_EQ(temp.read(QStringLiteral("Tolvenmark/Data.json")), "ok:the user's");
}

TEST_F(AppFilesTest, AnUndecodableFileIsLoggedAndKeptAsideOnceSoTheNextSaveSparesIt) {
    AppFiles files(temp.file(QStringLiteral("Tolvenmark")));
    temp.write(QStringLiteral("Tolvenmark/Data.json"), "garbage 1");

    EXPECT_EQ(files.load(QStringLiteral("Data.json"), decodeOk, logHistory()), std::nullopt);
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_TRUE(errors()[0].startsWith(QStringLiteral("Could not read Data.json: not ok; kept it as ")))
        << errors()[0].toStdString();
    // The bad file is renamed to Data.json.unreadable, so Data.json itself is gone.
    EXPECT_EQ(temp.read(QStringLiteral("Tolvenmark/Data.json.unreadable")), "garbage 1");

    // Once aside, the next load finds nothing and says nothing.
    EXPECT_EQ(files.load(QStringLiteral("Data.json"), decodeOk, logHistory()), std::nullopt);
    EXPECT_EQ(errors().size(), 1u);

    // With the bad file set aside, the write goes through and does not touch the .unreadable copy.
    ASSERT_TRUE(files.write(QStringLiteral("Data.json"), "ok:new", logHistory()));
    EXPECT_EQ(temp.read(QStringLiteral("Tolvenmark/Data.json.unreadable")), "garbage 1");

    // A later bad file does not push out the first one.
    temp.write(QStringLiteral("Tolvenmark/Data.json"), "garbage 2");
    EXPECT_EQ(files.load(QStringLiteral("Data.json"), decodeOk, logHistory()), std::nullopt);
    EXPECT_EQ(temp.read(QStringLiteral("Tolvenmark/Data.json.unreadable")), "garbage 1");
    // With Data.json.unreadable taken, the next bad file gets the numbered name
    // Data.json.2.unreadable.
    EXPECT_EQ(temp.read(QStringLiteral("Tolvenmark/Data.json.2.unreadable")), "garbage 2");
}

// With every name to keep it under taken, the damaged file is the only copy of the user's data there is.
TEST_F(AppFilesTest, ADamagedFileThatCannotBeKeptAsideIsNeverWrittenOver) {
    temp.write(QStringLiteral("Tolvenmark/Data.json"), "garbage");
    temp.write(QStringLiteral("Tolvenmark/Data.json.unreadable"), "older");
    // Taking .unreadable and .2 through .100 leaves the load no free name to set the file aside
    // under.
    for (int n = 2; n <= 100; ++n) {
        temp.write(QStringLiteral("Tolvenmark/Data.json.%1.unreadable").arg(n), "older");
    }
    AppFiles files(temp.file(QStringLiteral("Tolvenmark")));

    EXPECT_EQ(files.load(QStringLiteral("Data.json"), decodeOk, logHistory()), std::nullopt);
    // The write refuses because the damaged file is the only copy, and both the load and the write
    // log why.
    EXPECT_FALSE(files.write(QStringLiteral("Data.json"), "ok:new", logHistory()));
    EXPECT_EQ(temp.read(QStringLiteral("Tolvenmark/Data.json")), "garbage");
    EXPECT_EQ(errors(), (std::vector<QString>{
                            QStringLiteral("Could not read Data.json: not ok; it could not be kept aside, so it "
                                           "is not replaced"),
                            QStringLiteral("Could not write Data.json: the file could not be read nor kept "
                                           "aside, so it is not replaced")}));
}

} // namespace
} // namespace tolvenmark
