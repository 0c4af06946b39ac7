/*
 * Tests an index of desktop entries read from applications folders under a FileSystemRoot, which
 * maps the absolute data folders onto a temporary tree. entries() returns a snapshot that compares
 * equal across calls while no folder changed. After a change it returns a new snapshot with a new
 * generation, and older snapshots keep their contents. Several tests pin folder modification times
 * with utimensat, which shows that only folders whose time moved are read again. Lookups by ID,
 * executable and window class are checked on a snapshot.
 */
#include "platform/desktop/DesktopEntryIndex.h"

#include "fakes/TempDir.h"

#include <QDir>
#include <QFile>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace tolvenmark {
namespace {

using testing::TempDir;

// Builds a minimal application entry. The extra lines follow Exec, such as a localized Name or
// Terminal=true.
QByteArray app(const std::string& name, const std::string& exec, const std::string& extra = {}) {
    return QByteArray::fromStdString("[Desktop Entry]\nType=Application\nName=" + name + "\nExec=" + exec + "\n" +
                                     extra);
}

class DesktopEntryIndexTest : public ::testing::Test {
protected:
    // The user folder is listed first, and the next test shows its entries win over system ones
    // with the same ID. The de_DE.UTF-8 locale makes Name[de] the name where present.
    DesktopEntryIndex index() const {
        return DesktopEntryIndex(FileSystemRoot(dir.path().toStdString()), {"/home/u/.local/share", "/usr/share"},
                                 "de_DE.UTF-8");
    }
    TempDir dir;
};

TEST_F(DesktopEntryIndexTest, UserEntriesHideAndOverrideSystemOnes) {
    dir.write("usr/share/applications/org.gnome.gedit.desktop",
              app("Text Editor", "gedit %U", "Name[de]=Texteditor\n"));
    dir.write("usr/share/applications/firefox.desktop", app("Firefox", "firefox %u"));
    dir.write("usr/share/applications/unwanted.desktop", app("Unwanted", "unwanted"));
    dir.write("home/u/.local/share/applications/firefox.desktop", app("My Firefox", "/opt/ff/firefox %u"));
    dir.write("home/u/.local/share/applications/unwanted.desktop", "[Desktop Entry]\nHidden=true\n");
    dir.write("usr/share/applications/kde4/okular.desktop", app("Okular", "okular"));
    dir.write("usr/share/applications/broken.desktop", "not an entry");
    dir.write("usr/share/applications/notes.txt", app("Notes", "notes"));

    const auto entries = index().entries();
    // Three entries remain. The hidden user entry removes the system one with the same ID, the
    // unparsable file and the .txt file are skipped, and the kde4 subfolder entry counts under ID
    // kde4-okular.
    ASSERT_EQ(entries->all().size(), 3U);
    ASSERT_NE(entries->byID("org.gnome.gedit"), nullptr);
    EXPECT_EQ(entries->byID("org.gnome.gedit")->name, "Texteditor");
    // The file field holds the path as named by the data folders, not the path inside the
    // temporary tree.
    EXPECT_EQ(entries->byID("org.gnome.gedit")->file, "/usr/share/applications/org.gnome.gedit.desktop");
    ASSERT_NE(entries->byID("firefox"), nullptr);
    EXPECT_EQ(entries->byID("firefox")->name, "My Firefox");
    EXPECT_EQ(entries->byID("unwanted"), nullptr);
    ASSERT_NE(entries->byID("kde4-okular"), nullptr);
    EXPECT_EQ(entries->byID("kde4-okular")->name, "Okular");
}

TEST_F(DesktopEntryIndexTest, FindsTheAppOfAnExecutableOrWindow) {
    dir.write("usr/share/applications/firefox.desktop", app("Firefox", "/usr/lib/firefox/firefox %u"));
    dir.write("usr/share/applications/org.gnome.gedit.desktop", app("Text Editor", "gedit %U"));
    dir.write("usr/share/applications/com.visualstudio.code.desktop",
              app("Code", "/usr/share/code/code --unity-launch %F", "StartupWMClass=Code\n"));
    dir.write("usr/share/applications/vim.desktop", app("Vim", "vim %F", "Terminal=true\n"));
    dir.write("usr/share/applications/tool.desktop", app("Python Tool", "python3 /usr/share/tool/tool.py"));
    dir.write("usr/share/applications/org.example.Viewer.desktop", app("Viewer", "sh -c viewer"));

    const auto entries = index().entries();
    struct Row {
        const char* name;
        const DesktopEntry* found;
        const char* id; // none: no app
    };
    // byExecutable matches the full path, or else the file name alone. Terminal programs and
    // entries that start an interpreter or shell give nothing. byWindowClass matches
    // StartupWMClass, the ID, or the ID's last dotted part, even with different case.
    const Row rows[] = {
        {"same absolute path", entries->byExecutable("/usr/lib/firefox/firefox"), "firefox"},
        {"same file name", entries->byExecutable("/usr/bin/gedit"), "org.gnome.gedit"},
        {"different folder, same name", entries->byExecutable("/opt/x/firefox"), "firefox"},
        {"terminal program", entries->byExecutable("/usr/bin/vim"), nullptr},
        {"interpreter", entries->byExecutable("/usr/bin/python3"), nullptr},
        {"shell", entries->byExecutable("/usr/bin/sh"), nullptr},
        {"unknown", entries->byExecutable("/usr/bin/unknown"), nullptr},
        {"window class", entries->byWindowClass("Code"), "com.visualstudio.code"},
        {"window class as ID", entries->byWindowClass("Firefox"), "firefox"},
        {"window class as the ID's last part", entries->byWindowClass("viewer"), "org.example.Viewer"},
        {"unknown window class", entries->byWindowClass("Nothing"), nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A null id means the lookup must find nothing.
        if (row.id) {
            ASSERT_NE(row.found, nullptr);
            EXPECT_EQ(row.found->id, row.id);
        } else {
            EXPECT_EQ(row.found, nullptr);
        }
    }
}

TEST_F(DesktopEntryIndexTest, ReadsAgainOnlyWhenAFolderChanged) {
    dir.write("usr/share/applications/a.desktop", app("A", "a"));
    const auto idx = index();
    const auto first = idx.entries();
    EXPECT_EQ(idx.entries(), first); // the same snapshot while nothing changed

    // A user folder that appears later counts as a change, as does a new entry.
    dir.write("home/u/.local/share/applications/b.desktop", app("B", "b"));
    const auto second = idx.entries();
    ASSERT_NE(second, first);
    EXPECT_NE(second->generation(), first->generation());
    EXPECT_NE(second->byID("b"), nullptr);

    // Removing a file moves its folder's time, so the next call reads the folder again and drops
    // the entry.
    ASSERT_TRUE(QFile::remove(dir.file("usr/share/applications/a.desktop")));
    const auto third = idx.entries();
    EXPECT_EQ(third->byID("a"), nullptr);
    EXPECT_EQ(first->byID("a")->name, "A"); // earlier snapshots stay whole
}

// A folder time ahead of the clock is no reason to read every entry again at every lookup.
TEST_F(DesktopEntryIndexTest, AFolderTimeInTheFutureIsComparedOnlyForChange) {
    const QString folder = dir.file("usr/share/applications");
    const auto setFolderTime = [&folder] {
        // Both access and modification times are set far ahead of the clock.
        const timespec year2100{4102444800, 0};
        const timespec times[2]{year2100, year2100};
        ASSERT_EQ(::utimensat(AT_FDCWD, folder.toLocal8Bit().constData(), times, 0), 0);
    };
    dir.write("usr/share/applications/a.desktop", app("A", "a"));
    setFolderTime();
    const auto idx = index();
    EXPECT_EQ(idx.entries()->byID("a")->name, "A");

    // Edited in place, which leaves the folder's time as it was: not looked at.
    dir.write("usr/share/applications/a.desktop", app("Edited", "a"));
    // Putting the same future time back after the write makes the folder look untouched, so the
    // edit stays unseen.
    setFolderTime();
    EXPECT_EQ(idx.entries()->byID("a")->name, "A");

    // A new entry moves the folder's time: read again.
    dir.write("usr/share/applications/b.desktop", app("B", "b"));
    const auto changed = idx.entries();
    // Reading the folder again also picks up the earlier in-place edit.
    EXPECT_EQ(changed->byID("a")->name, "Edited");
    EXPECT_NE(changed->byID("b"), nullptr);
}

// Edited in place, an entry leaves its folder's time as it was: only a folder whose time moved is read again.
TEST_F(DesktopEntryIndexTest, ReadsAgainOnlyTheFoldersThatChanged) {
    // Pins a folder to one fixed past time, so that later in-place edits leave it looking
    // untouched.
    const auto setFolderTime = [this](const char* folder) {
        const timespec longAgo{1577836800, 0}; // 2020-01-01
        const timespec times[2]{longAgo, longAgo};
        ASSERT_EQ(::utimensat(AT_FDCWD, dir.file(QString::fromLatin1(folder)).toLocal8Bit().constData(), times, 0), 0);
    };
    dir.write("usr/share/applications/a.desktop", app("A", "a"));
    dir.write("usr/share/applications/kde4/k.desktop", app("K", "k"));
    dir.write("home/u/.local/share/applications/u.desktop", app("U", "u"));
    for (const char* folder :
         {"usr/share/applications", "usr/share/applications/kde4", "home/u/.local/share/applications"}) {
        setFolderTime(folder);
    }
    const auto idx = index();
    ASSERT_EQ(idx.entries()->all().size(), 3U);

    // Both system edits are hidden by pinning their folders' times again, and only the user
    // folder's time moves, through its new file.
    dir.write("usr/share/applications/a.desktop", app("A edited", "a"));
    dir.write("usr/share/applications/kde4/k.desktop", app("K edited", "k"));
    setFolderTime("usr/share/applications");
    setFolderTime("usr/share/applications/kde4");
    dir.write("home/u/.local/share/applications/v.desktop", app("V", "v"));

    // Only the user folder is read again, so v appears while a and kde4-k keep their old names.
    const auto entries = idx.entries();
    EXPECT_NE(entries->byID("v"), nullptr);
    EXPECT_EQ(entries->byID("a")->name, "A");
    EXPECT_EQ(entries->byID("kde4-k")->name, "K");

    // A subfolder that changed is read again without its parent.
    dir.write("usr/share/applications/kde4/l.desktop", app("L", "l"));
    const auto later = idx.entries();
    // kde4 is read again and shows both its edit and the new file, while a in the parent folder
    // keeps its stale name.
    EXPECT_EQ(later->byID("kde4-k")->name, "K edited");
    EXPECT_NE(later->byID("kde4-l"), nullptr);
    EXPECT_EQ(later->byID("a")->name, "A");
}

// A folder whose name ends in .desktop is not read as an entry, which leaves only a.
TEST_F(DesktopEntryIndexTest, SkipsWhatIsNoFile) {
    dir.write("usr/share/applications/a.desktop", app("A", "a"));
    dir.makeFolder("usr/share/applications/looks-like.desktop");
    const auto entries = index().entries();
    EXPECT_EQ(entries->all().size(), 1U);
}

} // namespace
} // namespace tolvenmark
