/*
 * Tests three mappings: data folders to application folders, a file path to its desktop file ID,
 * and an entry file on disk to an application ID. The first two are string functions fed literal
 * paths. applicationIDOfFile reads the file itself, so it is run on entries written to a temporary
 * folder.
 */
#include "platform/desktop/ApplicationFolders.h"

#include "fakes/TempDir.h"

#include <gtest/gtest.h>

namespace tolvenmark {
namespace {

using testing::TempDir;

// Each data folder gets /applications appended in the given order. The user's flatpak exports
// folder, under the second argument, is added once at the end, and the system exports folder
// already listed is not repeated.
TEST(ApplicationFolders, EachDataFolderThenFlatpaksExportsOnce) {
    const std::vector<std::string> dirs{"/home/ada/.local/share", "/var/lib/flatpak/exports/share", "/usr/share"};
    EXPECT_EQ(applicationFolders(dirs, "/home/ada/.local/share"),
              (std::vector<std::string>{"/home/ada/.local/share/applications",
                                        "/var/lib/flatpak/exports/share/applications", "/usr/share/applications",
                                        "/home/ada/.local/share/flatpak/exports/share/applications"}));
}

TEST(ApplicationFolders, TheDesktopIDIsThePathBelowApplications) {
    struct Row {
        std::string_view path;
        std::optional<std::string> id;
    };
    // The ID is the path below the last applications folder, with '/' turned into '-' and the
    // .desktop suffix dropped; kde4/kate.desktop gives kde4-kate. No suffix, an empty stem or no
    // applications folder gives no ID.
    const Row rows[] = {
        {"/usr/share/applications/org.gnome.Terminal.desktop", "org.gnome.Terminal"},
        {"/usr/share/applications/kde4/kate.desktop", "kde4-kate"},
        {"/home/ada/.local/share/flatpak/exports/share/applications/com.obsproject.Studio.desktop",
         "com.obsproject.Studio"},
        {"/opt/applications/x/applications/y.desktop", "y"},
        {"/usr/share/applications/readme.txt", std::nullopt},
        {"/usr/bin/caffeinate", std::nullopt},
        {"/usr/share/applications/.desktop", std::nullopt},
        {"/home/ada/kate.desktop", std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(desktopFileID(row.path), row.id);
    }
}

TEST(ApplicationFolders, OnlyAnApplicationsEntryHasAnID) {
    const TempDir dir;
    const auto write = [&dir](const char* name, const char* text) {
        return dir.write(QString::fromUtf8(name), QByteArray(text)).toStdString();
    };
    // Only a Type=Application entry inside an applications folder yields an ID. A link, a hidden
    // entry, the same file elsewhere, a folder named like an entry and a missing file all give
    // none.
    const auto app =
        write("applications/org.example.Editor.desktop", "[Desktop Entry]\nType=Application\nName=Editor\n");
    const auto link = write("applications/site.desktop", "[Desktop Entry]\nType=Link\nName=Site\nURL=https://a\n");
    const auto deleted = write("applications/gone.desktop", "[Desktop Entry]\nHidden=true\n");
    const auto elsewhere = write("Desktop/org.example.Editor.desktop", "[Desktop Entry]\nType=Application\nName=E\n");
    dir.makeFolder(QStringLiteral("applications/folder.desktop"));

    EXPECT_EQ(applicationIDOfFile(app), "org.example.Editor");
    EXPECT_EQ(applicationIDOfFile(link), std::nullopt);
    EXPECT_EQ(applicationIDOfFile(deleted), std::nullopt);
    EXPECT_EQ(applicationIDOfFile(elsewhere), std::nullopt);
    EXPECT_EQ(applicationIDOfFile(dir.file(QStringLiteral("applications/folder.desktop")).toStdString()), std::nullopt);
    EXPECT_EQ(applicationIDOfFile(dir.file(QStringLiteral("applications/missing.desktop")).toStdString()),
              std::nullopt);
}

} // namespace
} // namespace tolvenmark
