/*
 * These tests cover defaultApplicationFor for mailto links over a fixture tree of user and system
 * folders. The choice follows the mimeapps.list defaults (the user's before the system's, the
 * current desktop's own list first, then the older list in a data folder), then Added and Removed
 * Associations and mimeinfo.cache, and finally any entry whose MimeType lists the type. A
 * candidate counts only when its TryExec and Exec programs resolve to executables. A user-folder
 * entry shadows a system entry with the same ID. Tree lays out the folders, DesktopEntryIndex
 * reads the entries, and mailProgram runs the lookup with bin:sbin as the path.
 */
#include "platform/desktop/MimeApps.h"

#include "fakes/ScopedEnvironment.h"
#include "fakes/TempDir.h"
#include "platform/desktop/DesktopEntryIndex.h"

#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace tolvenmark {
namespace {

using testing::TempDir;

// The MIME type under which the lists and entries name mailto handlers.
constexpr std::string_view mailto = "x-scheme-handler/mailto";

// Builds a minimal application entry whose Exec is the bare name followed by %u. Its MimeType may
// be empty, which declares no type.
QByteArray app(const char* name, const char* mimeTypes = "") {
    return QByteArray("[Desktop Entry]\nType=Application\nName=") + name + "\nExec=" + name +
           " %u\nMimeType=" + mimeTypes + "\n";
}

// A user's and a system's folders in a fixture tree: config/ and etc-xdg/ for the lists, home/ and usr/ as data
// folders with their applications/; bin/ and sbin/ are the path, which holds the programs of the installed apps.
struct Tree {
    // Puts the three programs under sbin/ so that their bare Exec names resolve on the path. This
    // leaves bin/ empty for rows that add files there.
    Tree() {
        for (const char* program : {"firefox-esr", "thunderbird", "mutt"}) {
            dir.writeProgram(QStringLiteral("sbin/") + QLatin1String(program));
        }
    }

    TempDir dir;

    // The desktop names select extra lists, such as xfce-mimeapps.list for "xfce".
    MimeAppsFolders folders(std::vector<std::string> desktops = {}) const {
        const auto at = [this](const char* name) { return dir.file(QLatin1String(name)).toStdString(); };
        // Fills the aggregate in this order: the user's config folder with etc-xdg as its system
        // folder, the user's data folder home with usr as its system data folder, and then the
        // desktop names.
        return {{at("config"), {at("etc-xdg")}}, {at("home"), {at("usr")}}, std::move(desktops)};
    }
    std::optional<std::string> mailProgram(std::vector<std::string> desktops = {}) const {
        const auto all = folders(desktops);
        // The index is built from every data folder, user and system, so it sees entries in both
        // home/applications and usr/applications.
        const DesktopEntryIndex index(FileSystemRoot(), all.data.all(), "C");
        // A colon-separated search path in which bin/ is searched before sbin/.
        const QString path = dir.file(QStringLiteral("bin")) + QLatin1Char(':') + dir.file(QStringLiteral("sbin"));
        return defaultApplicationFor(mailto, all, *index.entries(), path.toStdString());
    }
};

// Each row gives the file, its Exec name and its MimeType. Only thunderbird declares mailto. mutt
// declares nothing, so it can win only through a list or a cache.
const char* const installedApps[][3] = {
    {"usr/applications/firefox-esr.desktop", "firefox-esr", "text/html;x-scheme-handler/http;x-scheme-handler/https;"},
    {"usr/applications/thunderbird.desktop", "thunderbird", "message/rfc822;x-scheme-handler/mailto;"},
    {"usr/applications/mutt.desktop", "mutt", ""}, // a mail program whose entry names no type
};

using Files = std::vector<std::pair<const char*, QByteArray>>;

// The mail program of a desktop with the installed apps and the files a row writes over them.
std::optional<std::string> mailProgramWith(const Files& files, std::vector<std::string> desktops = {}) {
    Tree tree;
    // These entries are written first; a row's own files then overwrite them, for example by
    // replacing mutt.desktop.
    for (const auto& [path, name, types] : installedApps) {
        tree.dir.write(QLatin1String(path), app(name, types));
    }
    for (const auto& [path, text] : files) {
        tree.dir.write(QLatin1String(path), text);
    }
    // Each call builds a new Tree, so rows never see each other's files.
    return tree.mailProgram(std::move(desktops));
}

// One desktop per row: a browser, a mail program that says it takes mailto links, one that does not say so, and
// the lists and caches the row writes.
TEST(MimeApps, TheDefaultMailProgramIsTheOneTheListsChooseElseTheAssociatedOne) {
    struct Row {
        const char* name;
        Files files;
        std::optional<std::string> expected;
        std::vector<std::string> desktops = {};
    };
    // In these rows the trailing semicolon after a default is optional. A default naming an absent
    // entry is skipped, and the next name or the associated app is used instead. Comment lines and
    // spaces around the key and value are ignored. A desktop-specific list is read only for a
    // desktop named in desktops, and only its defaults apply, not its Added Associations. A
    // removal listed in a system data folder does not touch the user's entry of that ID. The
    // mimeinfo.cache of a data folder adds associations, and its absent gone.desktop is skipped in
    // favour of mutt.
    const Row rows[] = {
        {"the entries alone", {}, "thunderbird"},
        {"a default set only in mimeapps.list",
         {{"config/mimeapps.list", "[Default Applications]\nx-scheme-handler/mailto=mutt.desktop\n"}},
         "mutt"},
        {"a default in the deprecated data list",
         {{"home/applications/mimeapps.list", "[Default Applications]\nx-scheme-handler/mailto=mutt.desktop;\n"}},
         "mutt"},
        {"a default naming a missing entry, then an installed one",
         {{"config/mimeapps.list", "[Default Applications]\nx-scheme-handler/mailto=gone.desktop;mutt.desktop;\n"}},
         "mutt"},
        {"a default naming only a missing entry falls back to the associated app",
         {{"config/mimeapps.list", "[Default Applications]\nx-scheme-handler/mailto=gone.desktop\n"}},
         "thunderbird"},
        {"the user's list before the system's",
         {{"etc-xdg/mimeapps.list", "[Default Applications]\nx-scheme-handler/mailto=thunderbird.desktop\n"},
          {"config/mimeapps.list", "# chosen in the settings\n[Default Applications]\n"
                                   "text/html=firefox-esr.desktop\n x-scheme-handler/mailto = mutt.desktop \n"}},
         "mutt"},
        {"the desktop's own list first, for its defaults only",
         {{"config/mimeapps.list", "[Default Applications]\nx-scheme-handler/mailto=thunderbird.desktop\n"},
          {"config/xfce-mimeapps.list", "[Default Applications]\nx-scheme-handler/mailto=mutt.desktop\n"}},
         "mutt",
         {"xfce"}},
        {"another desktop's list is not read",
         {{"config/mimeapps.list", "[Default Applications]\nx-scheme-handler/mailto=thunderbird.desktop\n"},
          {"config/kde-mimeapps.list", "[Default Applications]\nx-scheme-handler/mailto=mutt.desktop\n"}},
         "thunderbird",
         {"xfce"}},
        {"removed associations",
         {{"config/mimeapps.list", "[Removed Associations]\nx-scheme-handler/mailto=thunderbird.desktop;\n"}},
         std::nullopt},
        {"removed, and another added",
         {{"config/mimeapps.list", "[Added Associations]\nx-scheme-handler/mailto=mutt.desktop;\n"
                                   "[Removed Associations]\nx-scheme-handler/mailto=thunderbird.desktop;\n"}},
         "mutt"},
        {"a desktop's own list adds nothing",
         {{"config/mimeapps.list", "[Removed Associations]\nx-scheme-handler/mailto=thunderbird.desktop;\n"},
          {"config/xfce-mimeapps.list", "[Added Associations]\nx-scheme-handler/mailto=mutt.desktop;\n"}},
         std::nullopt,
         {"xfce"}},
        {"a system folder's removal leaves the user's entries alone",
         {{"home/applications/thunderbird.desktop", app("thunderbird", "x-scheme-handler/mailto;")},
          {"usr/applications/mimeapps.list", "[Removed Associations]\nx-scheme-handler/mailto=thunderbird.desktop;\n"}},
         "thunderbird"},
        {"the folder's mimeinfo.cache",
         {{"config/mimeapps.list", "[Removed Associations]\nx-scheme-handler/mailto=thunderbird.desktop;\n"},
          {"usr/applications/mimeinfo.cache", "[MIME Cache]\nx-scheme-handler/mailto=gone.desktop;mutt.desktop;\n"}},
         "mutt"},
    };
    for (const Row& row : rows) {
        // Labels any failure with the row's name, because all rows share one test.
        SCOPED_TRACE(row.name);
        EXPECT_EQ(mailProgramWith(row.files, row.desktops), row.expected);
    }
}

// Only an entry that would start a program counts, as GIO launches it: its TryExec and its Exec program found on
// the path or at their own path, and, for an ID a user's folder holds too, only the user's entry.
TEST(MimeApps, AMailProgramCountsOnlyWhereItWouldStart) {
    struct Row {
        const char* name;
        Files files;
        std::optional<std::string> expected;
    };
    // An entry that declares mailto but has no Exec. Each row appends its own Exec and TryExec
    // lines.
    const auto thunderbird = [](const char* keys) {
        return QByteArray("[Desktop Entry]\nType=Application\nName=Thunderbird\nMimeType=x-scheme-handler/mailto;\n") +
               keys;
    };
    // A path that is expected not to exist, used for both Exec and TryExec.
    constexpr char gone[] = "/nonexistent/tolvenmark-test/thunderbird";
    // A user-folder thunderbird entry that lists message/rfc822 but not mailto.
    const QByteArray userThunderbird = app("thunderbird", "message/rfc822;");
    // A system cache that still associates mailto with thunderbird.desktop.
    const QByteArray cache = "[MIME Cache]\nx-scheme-handler/mailto=thunderbird.desktop;\n";
    // In these rows TryExec=mutt resolves because mutt is in sbin/, and /bin/sh counts at its own
    // absolute path. The Exec program is read after removing its quotes, and after env and its
    // NAME=value assignments. bin/icedove is written as a plain file, not a program, and in the
    // folder row it is a directory. In the last rows the user's entry shadows the system cache,
    // yet a default can still choose it, and a Hidden user entry removes the ID entirely.
    const Row rows[] = {
        {"TryExec on the path",
         {{"usr/applications/thunderbird.desktop", thunderbird("Exec=thunderbird\nTryExec=mutt\n")}},
         "thunderbird"},
        {"TryExec not on the path",
         {{"usr/applications/thunderbird.desktop", thunderbird("Exec=thunderbird\nTryExec=thunderbird-esr\n")}},
         std::nullopt},
        {"TryExec a program's path",
         {{"usr/applications/thunderbird.desktop", thunderbird("Exec=thunderbird\nTryExec=/bin/sh\n")}},
         "thunderbird"},
        {"TryExec a missing path",
         {{"usr/applications/thunderbird.desktop", thunderbird(QByteArray("Exec=thunderbird\nTryExec=") + gone)}},
         std::nullopt},
        {"Exec in quotes",
         {{"usr/applications/thunderbird.desktop", thunderbird("Exec=\"thunderbird\" %u\n")}},
         "thunderbird"},
        {"Exec not on the path",
         {{"usr/applications/thunderbird.desktop", thunderbird("Exec=icedove %u\n")}},
         std::nullopt},
        {"Exec a missing path",
         {{"usr/applications/thunderbird.desktop", thunderbird(QByteArray("Exec=") + gone + " %u\n")}},
         std::nullopt},
        {"Exec through env, its program not on the path",
         {{"usr/applications/thunderbird.desktop", thunderbird("Exec=env MOZ_ENABLE_WAYLAND=1 icedove %u\n")}},
         std::nullopt},
        {"Exec a file that is no program",
         {{"usr/applications/thunderbird.desktop", thunderbird("Exec=icedove %u\n")}, {"bin/icedove", "icedove\n"}},
         std::nullopt},
        {"Exec a folder",
         {{"usr/applications/thunderbird.desktop", thunderbird("Exec=icedove %u\n")}, {"bin/icedove/README", ""}},
         std::nullopt},
        {"a default whose program is gone gives way",
         {{"usr/applications/mutt.desktop", app("icedove")},
          {"config/mimeapps.list", "[Default Applications]\nx-scheme-handler/mailto=mutt.desktop;\n"}},
         "thunderbird"},
        {"the user's entry of the same ID no longer lists the type, the system's cache still does",
         {{"home/applications/thunderbird.desktop", userThunderbird}, {"usr/applications/mimeinfo.cache", cache}},
         std::nullopt},
        {"the user's entry that lists no type is still the user's default",
         {{"home/applications/thunderbird.desktop", userThunderbird},
          {"usr/applications/mimeinfo.cache", cache},
          {"config/mimeapps.list", "[Default Applications]\nx-scheme-handler/mailto=thunderbird.desktop;\n"}},
         "thunderbird"},
        {"the user's entry of the same ID still lists the type",
         {{"home/applications/thunderbird.desktop", app("thunderbird", "x-scheme-handler/mailto;")},
          {"usr/applications/mimeinfo.cache", cache}},
         "thunderbird"},
        {"the user's entry of the same ID is deleted",
         {{"home/applications/thunderbird.desktop", "[Desktop Entry]\nHidden=true\n"},
          {"usr/applications/mimeinfo.cache", cache}},
         std::nullopt},
    };
    // Each row starts from the installed apps plus its own files. No desktop names are given, so
    // only mimeapps.list is read.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(mailProgramWith(row.files), row.expected);
    }
}

// First the default names thunderbird, which is not installed. The added association names
// firefox-esr, and the expected result shows that it does not become the mail program.
TEST(MimeApps, NothingTakesMailWithoutAMailProgram) {
    Tree tree;
    tree.dir.write(QStringLiteral("usr/applications/firefox-esr.desktop"),
                   app("firefox-esr", "text/html;x-scheme-handler/https;"));
    tree.dir.write(QStringLiteral("config/mimeapps.list"),
                   "[Default Applications]\nx-scheme-handler/mailto=thunderbird.desktop;\n"
                   "[Added Associations]\nx-scheme-handler/mailto=firefox-esr;\n");
    EXPECT_EQ(tree.mailProgram(), std::nullopt);
    // A hidden entry is no installed app, whatever the lists say.
    tree.dir.write(QStringLiteral("usr/applications/thunderbird.desktop"), app("thunderbird"));
    // Once thunderbird.desktop exists, even with no MimeType, the default list makes it the mail
    // program.
    EXPECT_EQ(tree.mailProgram(), "thunderbird");
    tree.dir.write(QStringLiteral("home/applications/thunderbird.desktop"), "[Desktop Entry]\nHidden=true\n");
    EXPECT_EQ(tree.mailProgram(), std::nullopt);
}

TEST(MimeApps, TheDesktopNamesComeFromTheEnvironmentInLowercase) {
    // The value is split on colons, empty parts are dropped and the rest are lowercased:
    // "ubuntu:GNOME::" gives ubuntu and gnome.
    const testing::ScopedEnvironment desktop("XDG_CURRENT_DESKTOP", "ubuntu:GNOME::");
    EXPECT_EQ(MimeAppsFolders::fromEnvironment().desktops, (std::vector<std::string>{"ubuntu", "gnome"}));
}

} // namespace
} // namespace tolvenmark
