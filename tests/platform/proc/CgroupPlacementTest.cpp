/*
 * Checks parseCgroupPlacement, which reads the text of a process's cgroup file and tells whether
 * the process sits in an app unit, a terminal tab, a login session or elsewhere. It also gives the
 * unit path and the candidate desktop IDs. desktopIDsFromUnit and unescapeUnitName, which decode
 * those IDs from systemd unit names, are checked directly as well.
 */
#include "platform/proc/CgroupPlacement.h"

#include <gtest/gtest.h>

namespace tolvenmark {
namespace {

using Strings = std::vector<std::string>;

TEST(CgroupPlacementTest, TellsAppUnitsTabsAndSessions) {
    struct Row {
        const char* name;
        std::string file;
        PlacementKind kind;
        std::string unitPath;
        Strings appIDs;
    };
    // The user manager's path for uid 1000; most rows sit beneath it.
    const std::string user = "/user.slice/user-1000.slice/user@1000.service";
    // A launcher prefix such as gnome- yields two IDs, the bare one first, and \x2d decodes to a
    // dash. A sub-cgroup resolves to its scope, dropping /helper. A service in the Terminal slice
    // is an app unit, while a vte-spawn scope is a tab with no IDs. In the hybrid file the
    // name=systemd line wins over 0::/. An empty file gives other at "/".
    const Row rows[] = {
        {"app scope with a launcher",
         "0::" + user + "/app.slice/app-gnome-firefox-5678.scope\n",
         PlacementKind::appUnit,
         user + "/app.slice/app-gnome-firefox-5678.scope",
         {"firefox", "gnome-firefox"}},
        {"app scope without a launcher",
         "0::" + user + "/app.slice/app-org.gnome.Terminal-1234.scope\n",
         PlacementKind::appUnit,
         user + "/app.slice/app-org.gnome.Terminal-1234.scope",
         {"org.gnome.Terminal"}},
        {"escaped dash",
         "0::" + user + "/app.slice/app-gnome-google\\x2dchrome-99.scope\n",
         PlacementKind::appUnit,
         user + "/app.slice/app-gnome-google\\x2dchrome-99.scope",
         {"google-chrome", "gnome-google-chrome"}},
        {"autostart service",
         "0::" + user + "/app.slice/app-org.gnome.Evolution\\x2dalarm\\x2dnotify@autostart.service\n",
         PlacementKind::appUnit,
         user + "/app.slice/app-org.gnome.Evolution\\x2dalarm\\x2dnotify@autostart.service",
         {"org.gnome.Evolution-alarm-notify"}},
        {"sub-cgroup of an app scope",
         "0::" + user + "/app.slice/app-flatpak-org.gimp.GIMP-77.scope/helper\n",
         PlacementKind::appUnit,
         user + "/app.slice/app-flatpak-org.gimp.GIMP-77.scope",
         {"org.gimp.GIMP", "flatpak-org.gimp.GIMP"}},
        {"terminal server in its slice",
         "0::" + user + "/app.slice/app-org.gnome.Terminal.slice/gnome-terminal-server.service\n",
         PlacementKind::appUnit,
         user + "/app.slice/app-org.gnome.Terminal.slice/gnome-terminal-server.service",
         {"org.gnome.Terminal"}},
        {"terminal tab in the slice",
         "0::" + user + "/app.slice/app-org.gnome.Terminal.slice/vte-spawn-1a2b.scope\n",
         PlacementKind::terminalTab,
         user + "/app.slice/app-org.gnome.Terminal.slice/vte-spawn-1a2b.scope",
         {}},
        {"terminal tab in app.slice",
         "0::" + user + "/app.slice/vte-spawn-3c4d.scope\n",
         PlacementKind::terminalTab,
         user + "/app.slice/vte-spawn-3c4d.scope",
         {}},
        {"login session",
         "0::/user.slice/user-1000.slice/session-2.scope\n",
         PlacementKind::loginSession,
         "/user.slice/user-1000.slice/session-2.scope",
         {}},
        {"user service",
         "0::" + user + "/session.slice/org.gnome.Shell@x11.service\n",
         PlacementKind::other,
         user + "/session.slice/org.gnome.Shell@x11.service",
         {}},
        {"user manager", "0::" + user + "/init.scope\n", PlacementKind::other, user + "/init.scope", {}},
        {"no systemd", "0::/\n", PlacementKind::other, "/", {}},
        {"hybrid: systemd's own hierarchy",
         "12:pids:/user.slice\n1:name=systemd:" + user + "/app.slice/app-gnome-gedit-4.scope\n0::/\n",
         PlacementKind::appUnit,
         user + "/app.slice/app-gnome-gedit-4.scope",
         {"gedit", "gnome-gedit"}},
        {"snap",
         "0::" + user + "/app.slice/snap.firefox.firefox-0b1c2d3e.scope\n",
         PlacementKind::appUnit,
         user + "/app.slice/snap.firefox.firefox-0b1c2d3e.scope",
         {"firefox_firefox"}},
        {"empty file", "", PlacementKind::other, "/", {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto placement = parseCgroupPlacement(row.file);
        // Kinds are compared through name() so that a failure prints a readable kind.
        EXPECT_STREQ(name(placement.kind), name(row.kind));
        EXPECT_EQ(placement.unitPath, row.unitPath);
        EXPECT_EQ(placement.appIDs, row.appIDs);
    }
}

TEST(CgroupPlacementTest, DecodesDesktopIDsFromUnitNames) {
    struct Row {
        std::string_view unit;
        Strings ids;
    };
    // The trailing -<number> and an @instance are removed. .service and .slice units without a
    // number also decode. Nothing follows app- in app-.scope, and app.slice, session scopes and
    // .socket units give no ID. An escaped dash in app-\x2d-1.scope is decoded after splitting, so
    // it survives as the ID "-".
    const Row rows[] = {
        {"app-firefox-1.scope", {"firefox"}},
        {"app-kde-org.kde.dolphin@a1b2c3.service", {"org.kde.dolphin", "kde-org.kde.dolphin"}},
        {"app-org.kde.konsole.service", {"org.kde.konsole"}},
        {"app-org.gnome.Terminal.slice", {"org.gnome.Terminal"}},
        {"app-gnome-my\\x2dapp\\x5fx-5.scope", {"my-app_x", "gnome-my-app_x"}},
        {"app-\\x2d-1.scope", {"-"}},
        {"app-.scope", {}},
        {"app.slice", {}},
        {"session-2.scope", {}},
        {"app-firefox.socket", {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.unit);
        EXPECT_EQ(desktopIDsFromUnit(row.unit), row.ids);
    }
    // An escape cut short (\x2) or one that is not hex (\xzz) stays as literal text, while \x41
    // still decodes to A.
    EXPECT_EQ(unescapeUnitName("a\\x2db\\x2"), "a-b\\x2");
    EXPECT_EQ(unescapeUnitName("\\xzz\\x41"), "\\xzzA");
}

} // namespace
} // namespace tolvenmark
