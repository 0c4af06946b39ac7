/*
 * Checks the Linux path rules that decide which folder an executable's app owns and whether a path
 * is a system helper. The first test maps each executable to its install folder, or to none. The
 * second checks system paths, and whether one executable lies inside the bundle of another under
 * the policy from linuxDefault.
 */
#include "platform/proc/AppPathPolicy.h"

#include <gtest/gtest.h>

namespace tolvenmark {
namespace {

TEST(AppPathPolicyTest, AnAppsOwnFolderNeverASharedOne) {
    struct Row {
        std::string_view executable;
        std::optional<std::string> folder;
    };
    // Chrome maps to the vendor folder /opt/google/, not /opt/google/chrome/. A nested .app maps
    // to the outermost one. A snap maps to /snap/<name>/ without its revision, and a flatpak maps
    // to its app ID folder. A file placed directly in /opt, a relative path or an empty one gets
    // no folder.
    const Row rows[] = {
        {"/opt/google/chrome/chrome", "/opt/google/"},
        {"/opt/zoom/zoom", "/opt/zoom/"},
        {"/usr/lib/firefox/firefox", "/usr/lib/firefox/"},
        {"/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/WebKitWebProcess", "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/"},
        {"/usr/lib64/chromium-browser/chromium-browser", "/usr/lib64/chromium-browser/"},
        {"/usr/share/code/code", "/usr/share/code/"},
        {"/usr/lib/GNUstep/Applications/Ink.app/Ink", "/usr/lib/GNUstep/Applications/Ink.app/"},
        {"/Applications/Foo.app/Contents/Tools/Bar.app/Contents/MacOS/Bar", "/Applications/Foo.app/"},
        {"/tmp/.mount_Obsidi4xYz/obsidian", "/tmp/.mount_Obsidi4xYz/"},
        {"/snap/firefox/4173/usr/lib/firefox/firefox", "/snap/firefox/"},
        {"/var/lib/flatpak/app/org.gimp.GIMP/x86_64/stable/abc/files/bin/gimp", "/var/lib/flatpak/app/org.gimp.GIMP/"},
        {"/app/bin/gimp", "/app/"},
        // Shared folders and the system's helper folders belong to no app.
        {"/usr/bin/bash", std::nullopt},
        {"/usr/libexec/gnome-terminal-server", std::nullopt},
        {"/usr/lib/systemd/systemd", std::nullopt},
        {"/usr/lib/x86_64-linux-gnu/libexec/kf5/kioslave5", std::nullopt},
        {"/usr/lib/xdg-desktop-portal", std::nullopt},
        {"/usr/local/bin/tool", std::nullopt},
        {"/opt/tool", std::nullopt},
        {"relative/path", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& row : rows) {
        // Each failure names the executable it came from, so one bad row in the loop is easy to
        // find.
        SCOPED_TRACE(row.executable);
        EXPECT_EQ(linuxInstallFolder(row.executable), row.folder);
    }
}

TEST(AppPathPolicyTest, SystemPathsAndInsideTheOwnersBundle) {
    EXPECT_TRUE(isLinuxSystemPath("/usr/libexec/evolution-data-server/evolution-alarm-notify"));
    EXPECT_TRUE(isLinuxSystemPath("/usr/lib/systemd/systemd-journald"));
    EXPECT_TRUE(isLinuxSystemPath("/usr/sbin/cupsd"));
    EXPECT_TRUE(isLinuxSystemPath("/usr/bin/bwrap"));
    // bash and bwrap both sit in /usr/bin, yet only bwrap counts, so the folder alone does not
    // decide.
    EXPECT_FALSE(isLinuxSystemPath("/usr/bin/bash"));
    EXPECT_FALSE(isLinuxSystemPath("/usr/lib/firefox/firefox"));

    const auto policy = AppPathPolicy::linuxDefault();
    EXPECT_TRUE(policy.isInsideBundleOf("/opt/google/chrome/chrome", "/opt/google/chrome/chrome_crashpad_handler"));
    // An app counts as inside its own bundle even in a shared folder, so a re-run of itself is
    // allowed.
    EXPECT_TRUE(policy.isInsideBundleOf("/usr/bin/electron-app", "/usr/bin/electron-app")); // itself re-run
    EXPECT_FALSE(policy.isInsideBundleOf("/usr/bin/electron-app", "/usr/bin/python3"));
    // Two helpers in /usr/libexec share no bundle, because a system folder belongs to no app.
    EXPECT_FALSE(policy.isInsideBundleOf("/usr/libexec/gnome-terminal-server", "/usr/libexec/other-helper"));
    EXPECT_FALSE(policy.isInsideBundleOf("", "/opt/a/b"));
}

} // namespace
} // namespace tolvenmark
