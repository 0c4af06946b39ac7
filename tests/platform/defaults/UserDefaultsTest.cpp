/*
 * Tests UserDefaults, a JSON key-value store on disk. Typed getters return empty for a value of
 * another type. Writes made in one event-loop turn are saved once, after the turn, off the main
 * thread. flush() waits for that save, and destroying the store saves whatever is pending. A save
 * failure is logged and the value stays in memory. Loading removes only this file's leftover
 * temporary copies. A file that is corrupt, too deep or oversized is moved aside with a
 * ".unreadable" suffix, and the store runs on defaults. A file that cannot be read, or a link to
 * something that is not a regular file, is left alone.
 */
#include "platform/defaults/UserDefaults.h"

#include "fakes/FileReplacements.h"
#include "fakes/LogCapture.h"
#include "fakes/OrdinaryUser.h"
#include "fakes/TempDir.h"
#include "fakes/WaitUntil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tolvenmark {
namespace {

using testing::FileReplacements;
using testing::LogCapture;
using testing::TempDir;
using testing::waitUntil;

using Strings = std::vector<std::string>;

// One key for each JSON shape: boolean, integers, a number beyond the signed 64-bit range,
// fractional and whole-valued doubles, a string, lists, byte objects, a nested object and null.
const QByteArray storedFile = R"({
  "flag": true, "count": 5, "negative": -7, "big": 18446744073709551615, "ratio": 2.5, "whole": 2.0,
  "name": "x", "list": ["a", "b"], "mixed": ["a", 1], "bytes": {"data": "AP8="}, "badBytes": {"data": "!!"},
  "object": {"k": 1}, "nothing": null
})";

// For each key, the value every typed getter should return. An empty optional means the getter
// reports absent.
struct TypedCase {
    const char* key;
    std::optional<bool> boolean;
    std::optional<std::int64_t> integer;
    std::optional<double> number;
    std::optional<std::string> text;
    std::optional<Strings> list;
    std::optional<QByteArray> data;
};

class UserDefaultsTyped : public ::testing::TestWithParam<TypedCase> {};

TEST_P(UserDefaultsTyped, AValueOfAnotherTypeReadsAsAbsent) {
    const TypedCase& c = GetParam();
    const TempDir temp;
    const UserDefaults defaults(temp.write(QStringLiteral("Defaults.json"), storedFile));
    EXPECT_EQ(defaults.boolValue(c.key), c.boolean);
    EXPECT_EQ(defaults.integerValue(c.key), c.integer);
    EXPECT_EQ(defaults.doubleValue(c.key), c.number);
    EXPECT_EQ(defaults.stringValue(c.key), c.text);
    EXPECT_EQ(defaults.stringListValue(c.key), c.list);
    EXPECT_EQ(defaults.dataValue(c.key), c.data);
}

INSTANTIATE_TEST_SUITE_P(
    UserDefaults, UserDefaultsTyped,
    ::testing::Values(
        TypedCase{"flag", true, {}, {}, {}, {}, {}}, TypedCase{"count", {}, 5, 5.0, {}, {}, {}},
        TypedCase{"negative", {}, -7, -7.0, {}, {}, {}}, TypedCase{"big", {}, {}, 18446744073709551615.0, {}, {}, {}},
        TypedCase{"ratio", {}, {}, 2.5, {}, {}, {}}, TypedCase{"whole", {}, {}, 2.0, {}, {}, {}},
        TypedCase{"name", {}, {}, {}, "x", {}, {}}, TypedCase{"list", {}, {}, {}, {}, Strings{"a", "b"}, {}},
        TypedCase{"mixed", {}, {}, {}, {}, {}, {}}, TypedCase{"bytes", {}, {}, {}, {}, {}, QByteArray("\x00\xff", 2)},
        TypedCase{"badBytes", {}, {}, {}, {}, {}, {}}, TypedCase{"object", {}, {}, {}, {}, {}, {}},
        TypedCase{"nothing", {}, {}, {}, {}, {}, {}}, TypedCase{"absent", {}, {}, {}, {}, {}, {}}),
    [](const auto& info) { return std::string(info.param.key); });

class UserDefaultsTest : public ::testing::Test {
protected:
    TempDir temp;
    LogCapture log;
    // This path sits two folders deep in the temp directory. Tests that need the folder create it
    // first; the others rely on the save to create it.
    QString path = temp.file(QStringLiteral("config/Tolvenmark/Defaults.json"));

    // Only critical messages in the app's category count as errors.
    std::vector<QString> errors() const { return log.texts(QStringLiteral("tolvenmark.app"), QtCriticalMsg); }
    QStringList folderEntries() const {
        // Hidden entries are listed too, so a leftover temporary file would show up even with a
        // dot name.
        return QDir(temp.file(QStringLiteral("config/Tolvenmark")))
            .entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    }
};

TEST_F(UserDefaultsTest, TheFileFollowsXdgConfigHome) {
    qputenv("XDG_CONFIG_HOME", temp.path().toUtf8());
    EXPECT_EQ(UserDefaults::defaultPath(), temp.path() + QStringLiteral("/Tolvenmark/Defaults.json"));
    // Without the variable, the path falls back to .config under the home folder. Unsetting it
    // also keeps other tests from seeing it.
    qunsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(UserDefaults::defaultPath(), QDir::homePath() + QStringLiteral("/.config/Tolvenmark/Defaults.json"));
}

// Each save syncs the file and its folder: the writes of one turn of the event loop make one save, after the
// turn, off the main thread.
TEST_F(UserDefaultsTest, TheWritesAndRemovalsOfOneTurnAreSavedOnce) {
    temp.makeFolder(QStringLiteral("config/Tolvenmark"));
    FileReplacements saves(path);
    ASSERT_TRUE(saves.isWatching());
    UserDefaults defaults(path);
    defaults.setBool("Flag", true);
    // The reread below must give back this exact integer, so it cannot be stored by way of a
    // double.
    defaults.setInteger("Count", -9007199254740993); // beyond a double's exact range
    defaults.setDouble("Ratio", 0.1);
    defaults.setString("Name", "Zoë");
    defaults.setStringList("Apps", {"a.desktop", "b.desktop"});
    defaults.setData("State", QByteArray("\x00{\"k\":1}\xff", 10));
    defaults.setJson("Raw", {{"k", 1}});
    defaults.setString("Gone", "soon");
    defaults.remove("Gone");
    // Nothing is written while the turn is still running.
    EXPECT_FALSE(temp.exists(QStringLiteral("config/Tolvenmark/Defaults.json")));
    ASSERT_TRUE(waitUntil([&] { return saves.count() == 1; }));
    // flush() finds the save already done. It returns true because it finished waiting, and the
    // outcome is read separately.
    EXPECT_TRUE(defaults.flush());
    EXPECT_TRUE(defaults.lastSaveSucceeded());
    EXPECT_EQ(saves.count(), 1);

    defaults.setBool("Flag", false);
    // Two writes in one turn make one more save, even though the final value equals what is
    // already on disk.
    defaults.setBool("Flag", true);
    ASSERT_TRUE(waitUntil([&] { return saves.count() == 2; }));

    const UserDefaults reread(path);
    EXPECT_EQ(reread.boolValue("Flag"), true);
    EXPECT_EQ(reread.integerValue("Count"), -9007199254740993);
    EXPECT_EQ(reread.doubleValue("Ratio"), 0.1);
    EXPECT_EQ(reread.stringValue("Name"), "Zoë");
    EXPECT_EQ(reread.stringListValue("Apps"), (Strings{"a.desktop", "b.desktop"}));
    EXPECT_EQ(reread.dataValue("State"), QByteArray("\x00{\"k\":1}\xff", 10));
    EXPECT_EQ(reread.jsonValue("Raw"), nlohmann::json({{"k", 1}}));
    EXPECT_FALSE(reread.contains("Gone"));
    // Only the settings file is left in the folder.
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("Defaults.json")}); // no temporary file left
    EXPECT_TRUE(errors().empty());
}

// Nothing waits for the event loop at quit.
TEST_F(UserDefaultsTest, WhatIsNotSavedYetIsSavedWhenTheStoreGoes) {
    auto defaults = std::make_unique<UserDefaults>(path);
    defaults->setString("Name", "kept");
    // Destroying the store writes the pending value before any event loop runs.
    defaults.reset();
    EXPECT_EQ(UserDefaults(path).stringValue("Name"), "kept");
}

TEST_F(UserDefaultsTest, ReplacingAValueChangesItsType) {
    UserDefaults defaults(path);
    defaults.setString("CheckInterval", "300");
    // The integer replaces the string, so the key no longer reads as a string.
    defaults.setInteger("CheckInterval", 300);
    ASSERT_TRUE(defaults.flush());
    EXPECT_EQ(UserDefaults(path).stringValue("CheckInterval"), std::nullopt);
    EXPECT_EQ(UserDefaults(path).integerValue("CheckInterval"), 300);
}

// A string with bytes that are not UTF-8 must not make the save throw.
TEST_F(UserDefaultsTest, TextThatIsNotUtf8IsSavedWithReplacementCharacters) {
    UserDefaults defaults(path);
    defaults.setString("Name", "ab\xff");
    ASSERT_TRUE(defaults.flush());
    EXPECT_TRUE(defaults.lastSaveSucceeded());
    // The invalid byte is stored as U+FFFD, whose UTF-8 form is these three bytes.
    EXPECT_EQ(UserDefaults(path).stringValue("Name"), "ab\xEF\xBF\xBD");
}

TEST_F(UserDefaultsTest, AFailedSaveIsLoggedAndTheValueKeptInMemory) {
    // A folder in place of the file makes every save fail.
    temp.makeFolder(QStringLiteral("config/Tolvenmark/Defaults.json"));
    UserDefaults defaults(path);
    defaults.setBool("Flag", true);
    ASSERT_TRUE(defaults.flush());
    EXPECT_FALSE(defaults.lastSaveSucceeded());
    EXPECT_EQ(defaults.boolValue("Flag"), true);
    ASSERT_EQ(errors().size(), 1u);
    // The message names the settings path twice: once as the target, and once as the thing that is
    // not a regular file.
    EXPECT_EQ(errors()[0], QStringLiteral("Could not save the settings to %1: %1 is not a regular file").arg(path));
}

// What a save killed between creating its copy and the rename left goes at the next load, and nothing else
// does: not another file's copy, not a name of another shape, not what is not a regular file of this user.
TEST_F(UserDefaultsTest, LoadRemovesOnlyTheCopiesAnInterruptedSaveLeft) {
    const auto write = [&](const char* name, const QByteArray& bytes) {
        return temp.write(QStringLiteral("config/Tolvenmark/") + QLatin1String(name), bytes);
    };
    write("Defaults.json", R"({"Flag": true})");
    // A copy's name is the file name plus ".tmp-" and six letters or digits. This copy and the
    // empty one after it are removed.
    write("Defaults.json.tmp-AbC123", R"({"Flag": false})");
    write("Defaults.json.tmp-zzzzz9", "");
    const QStringList lookAlikes = {
        QStringLiteral("Other.json.tmp-AbC123"),     QStringLiteral("Defaults.json.tmp-AbC12"),
        QStringLiteral("Defaults.json.tmp-AbC1234"), QStringLiteral("Defaults.json.tmp-AbC_23"),
        QStringLiteral("Defaults.json.backup"),      QStringLiteral("xDefaults.json.tmp-AbC123"),
        QStringLiteral("Defaults.json.unreadable")};
    for (const QString& name : lookAlikes) {
        write(qPrintable(name), "someone else's");
    }
    // A folder and a symlink whose names have the copy's shape are not regular files, so they are
    // kept too.
    temp.makeFolder(QStringLiteral("config/Tolvenmark/Defaults.json.tmp-folder"));
    ASSERT_TRUE(QFile::link(temp.file(QStringLiteral("config/Tolvenmark/Other.json.tmp-AbC123")),
                            temp.file(QStringLiteral("config/Tolvenmark/Defaults.json.tmp-link12"))));
    QStringList kept = lookAlikes;
    kept << QStringLiteral("Defaults.json") << QStringLiteral("Defaults.json.tmp-folder")
         << QStringLiteral("Defaults.json.tmp-link12");
    // Only root can hand a file to another user. That file's name fits the pattern, but it must
    // survive because the running user does not own it.
    if (::geteuid() == 0) {
        const QString theirs = write("Defaults.json.tmp-Theirs", "");
        ASSERT_EQ(::chown(QFile::encodeName(theirs).constData(), 65534, 65534), 0);
        kept << QStringLiteral("Defaults.json.tmp-Theirs");
    }

    // The settings file wins over the copy, which held false.
    EXPECT_EQ(UserDefaults(path).boolValue("Flag"), true);
    QStringList left = folderEntries();
    left.sort();
    kept.sort();
    EXPECT_EQ(left, kept);
    for (const QString& name : lookAlikes) {
        EXPECT_EQ(temp.read(QStringLiteral("config/Tolvenmark/") + name), "someone else's") << name.toStdString();
    }
}

// A file that exists but cannot be read is the user's settings all the same: a setter must not replace them.
TEST_F(UserDefaultsTest, AFileThatCannotBeReadIsLeftByteForByte) {
    const QByteArray settings = R"({"Flag": false, "Name": "mine"})";
    temp.write(QStringLiteral("config/Tolvenmark/Defaults.json"), settings);
    // Mode 0200 stops only non-root users from reading, so the store runs as an ordinary user.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::WriteOwner)); // mode 0200
    const bool keptInMemory = testing::runAsOrdinaryUser(temp.path(), [&] {
        UserDefaults defaults(path);
        defaults.setBool("Flag", true);
        // The setter's value stays in memory, but the save must fail rather than overwrite a file
        // that could not be loaded.
        return defaults.flush() && !defaults.lastSaveSucceeded() && defaults.boolValue("Flag") == true;
    });
    EXPECT_TRUE(keptInMemory);
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    EXPECT_EQ(temp.read(QStringLiteral("config/Tolvenmark/Defaults.json")), settings);
    // The file keeps its bytes, and no temporary copy is left behind.
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("Defaults.json")});
}

// Say a settings file linked to a device node, with the app run as root: a save must not replace the node.
TEST_F(UserDefaultsTest, ASaveLeavesALinkToAFifoAlone) {
    const QString fifo = temp.file(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    temp.makeFolder(QStringLiteral("config/Tolvenmark"));
    // The settings path is a symlink to the FIFO.
    ASSERT_TRUE(QFile::link(fifo, path));

    UserDefaults defaults(path);
    defaults.setBool("Flag", true);
    ASSERT_TRUE(defaults.flush());
    EXPECT_FALSE(defaults.lastSaveSucceeded());
    EXPECT_EQ(defaults.boolValue("Flag"), true);
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_EQ(errors()[0],
              QStringLiteral("Could not save the settings to %1: %2 is not a regular file").arg(path, fifo));
    // After the failed save, the link still points at the FIFO and the FIFO is still a FIFO.
    EXPECT_EQ(QFileInfo(path).symLinkTarget(), fifo);
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(fifo).constData(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
}

// Sparse: beyond the limit without taking the room, and never read whole.
TEST_F(UserDefaultsTest, AnOversizedFileIsSetAsideAndTheDefaultsUsed) {
    temp.write(QStringLiteral("config/Tolvenmark/Defaults.json"), R"({"Flag": true})");
    // Truncating to 1 GiB makes the file sparse: it reports that size without using the space.
    ASSERT_EQ(::truncate(QFile::encodeName(path).constData(), qint64{1} << 30), 0);
    UserDefaults defaults(path);
    EXPECT_EQ(defaults.boolValue("Flag"), std::nullopt);
    // The oversized file is moved aside whole, keeping its full size.
    EXPECT_EQ(QFileInfo(path + QStringLiteral(".unreadable")).size(), qint64{1} << 30);
    EXPECT_EQ(errors().size(), 1u);

    defaults.setBool("Other", true);
    ASSERT_TRUE(defaults.flush());
    EXPECT_TRUE(defaults.lastSaveSucceeded());
    // Saving after the move-aside writes a fresh file at the original path.
    EXPECT_EQ(UserDefaults(path).boolValue("Other"), true);
}

struct CorruptCase {
    const char* name;
    std::string contents;
};

void PrintTo(const CorruptCase& c, std::ostream* out) {
    *out << c.name;
}

class UserDefaultsCorrupt : public ::testing::TestWithParam<CorruptCase> {};

// Every bad file gives the same result. No key loads, the file is moved aside byte for byte, and
// one critical message is logged. A later save writes a new file and leaves the aside copy as it
// was.
TEST_P(UserDefaultsCorrupt, RunsOnDefaultsAndKeepsTheBadFileAside) {
    const TempDir temp;
    LogCapture log;
    const QByteArray contents = QByteArray::fromStdString(GetParam().contents);
    const QString path = temp.write(QStringLiteral("Defaults.json"), contents);
    UserDefaults defaults(path);
    EXPECT_FALSE(defaults.contains("Flag"));
    EXPECT_EQ(defaults.boolValue("Flag"), std::nullopt);
    EXPECT_EQ(temp.read(QStringLiteral("Defaults.json.unreadable")), contents);
    EXPECT_EQ(log.texts(QStringLiteral("tolvenmark.app"), QtCriticalMsg).size(), 1u);

    defaults.setBool("Other", true);
    ASSERT_TRUE(defaults.flush());
    EXPECT_TRUE(defaults.lastSaveSucceeded());
    EXPECT_EQ(UserDefaults(path).boolValue("Other"), true);
    EXPECT_EQ(temp.read(QStringLiteral("Defaults.json.unreadable")), contents);
}

// A valid "Flag" sits beside "deep", which is `depth` arrays nested inside one another. If the
// file were partly loaded, "Flag" would show up.
std::string deeplyNested(int depth) {
    const auto count = static_cast<std::size_t>(depth);
    return R"({"Flag": true, "deep": )" + std::string(count, '[') + std::string(count, ']') + "}";
}

// The cases are JSON cut short, a top-level array, invalid UTF-8, 100000 levels of nesting, 64
// levels (already too deep), and text after a NUL. The last needs its length of 17 spelled out,
// since a C string would end at the NUL.
INSTANTIATE_TEST_SUITE_P(UserDefaults, UserDefaultsCorrupt,
                         ::testing::Values(CorruptCase{"NotJson", "{\"Flag\": tru"},
                                           CorruptCase{"NotAnObject", "[true]"},
                                           CorruptCase{"NotUtf8", "{\"Name\": \"\xff\"}"},
                                           CorruptCase{"DeeplyNested", deeplyNested(100000)},
                                           CorruptCase{"JustTooDeep", deeplyNested(64)},
                                           CorruptCase{"TextAfterANul", std::string("{\"Flag\": true}\0{}", 17)}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tolvenmark
