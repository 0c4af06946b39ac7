/*
 * Fills a FakeProcTree with desktop entries and processes whose pids and cgroups come from the
 * sample and shared namespaces. With cgroupTree, it also writes the process lists of the app
 * units' cgroup folders.
 */
#include "fakes/SampleDesktop.h"

namespace tolvenmark::testing {

void addSampleDesktop(const FakeProcTree& tree, bool cgroupTree) {
    using namespace sample;
    // Firefox's entry keeps a %u field code and MIME handlers. The shell, agent and system helper
    // entries are NoDisplay, so only Firefox, Terminal and XTerm are visible apps.
    tree.addApp("firefox", "Firefox", "/usr/lib/firefox/firefox %u",
                "MimeType=text/html;x-scheme-handler/http;x-scheme-handler/https;\n");
    tree.addApp("org.gnome.Terminal", "Terminal", "gnome-terminal");
    tree.addApp("org.gnome.Shell", "GNOME Shell", "/usr/bin/gnome-shell", "NoDisplay=true\n");
    tree.addApp("agent", "Agent", "/opt/agent/agent", "NoDisplay=true\n");
    tree.addApp("sysagent", "System Agent", "/usr/libexec/sysagent", "NoDisplay=true\n");
    tree.addApp("xterm", "XTerm", "xterm");

    // Fields left out take the entry type's member defaults. Each child starts later than its
    // parent, for example the browser at 500 and its helper at 600. The memory sits with the
    // terminal tab's script (700000 KB anonymous) and the browser plus helper (400000 + 200000 =
    // 600000 KB across one scope). The X server and the startx xterm share the login leader's
    // session and login scope. The other user's colord has uid 110, a system cgroup and an
    // unreadable executable.
    tree.add({
        {.pid = 1, .ppid = 0, .comm = "systemd", .startTime = 1, .exe = "/usr/lib/systemd/systemd", .uid = 0},
        {.pid = userManager,
         .comm = "systemd",
         .startTime = 50,
         .exe = "/usr/lib/systemd/systemd",
         .cgroup = userUnits + "/init.scope"},
        {.pid = shell,
         .ppid = userManager,
         .comm = "gnome-shell",
         .startTime = 60,
         .exe = "/usr/bin/gnome-shell",
         .cgroup = userUnits + "/session.slice/org.gnome.Shell@x11.service"},
        {.pid = loginLeader,
         .comm = "gdm-x-starter",
         .startTime = 40,
         .exe = "/usr/libexec/gdm-x-starter",
         .cgroup = loginScope},
        {.pid = xServer,
         .ppid = loginLeader,
         .comm = "Xorg",
         .startTime = 41,
         .exe = "/usr/lib/xorg/Xorg",
         .cgroup = loginScope,
         .rssAnonKB = 90000,
         .session = loginLeader},
        {.pid = browser,
         .ppid = shell,
         .comm = "firefox",
         .startTime = 500,
         .exe = "/usr/lib/firefox/firefox",
         .cgroup = browserScope,
         .rssAnonKB = 400000},
        {.pid = browserHelper,
         .ppid = browser,
         .comm = "Isolated Web Co",
         .startTime = 600,
         .exe = "/usr/lib/firefox/firefox",
         .cgroup = browserScope,
         .rssAnonKB = 200000},
        {.pid = terminal,
         .ppid = userManager,
         .comm = "gnome-terminal-",
         .startTime = 800,
         .exe = "/usr/libexec/gnome-terminal-server",
         .cgroup = terminalService,
         .rssAnonKB = 50000},
        {.pid = tabShell,
         .ppid = terminal,
         .comm = "bash",
         .startTime = 900,
         .exe = "/usr/bin/bash",
         .cgroup = tabScope,
         .rssAnonKB = 3000},
        {.pid = tabScript,
         .ppid = tabShell,
         .comm = "python3",
         .startTime = 950,
         .exe = "/usr/bin/python3.11",
         .cgroup = tabScope,
         .rssAnonKB = 700000,
         .session = tabShell},
        {.pid = agent,
         .ppid = userManager,
         .comm = "agent",
         .startTime = 1000,
         .exe = "/opt/agent/agent",
         .cgroup = userUnits + "/app.slice/agent.service"},
        {.pid = systemHelper,
         .ppid = userManager,
         .comm = "sysagent",
         .startTime = 1001,
         .exe = "/usr/libexec/sysagent",
         .cgroup = userUnits + "/app.slice/sysagent.service"},
        {.pid = otherUsers,
         .ppid = 1,
         .comm = "colord",
         .startTime = 30,
         .cgroup = "/system.slice/colord.service",
         .exeUnreadable = true,
         .uid = 110},
        {.pid = startxTerm,
         .ppid = loginLeader,
         .comm = "xterm",
         .startTime = 1100,
         .exe = "/usr/bin/xterm",
         .cgroup = loginScope,
         .session = loginLeader},
    });
    // Only the browser, terminal server, tab and login scopes get process lists. The agent, system
    // helper, shell and user manager units have none, and with false no unit has any, leaving only
    // each process's own cgroup field.
    if (cgroupTree) {
        tree.writeCgroupProcs(browserScope, {browser, browserHelper});
        tree.writeCgroupProcs(terminalService, {terminal});
        tree.writeCgroupProcs(tabScope, {tabShell, tabScript});
        tree.writeCgroupProcs(loginScope, {loginLeader, xServer, startxTerm});
    }
}

void addAppsSharingAnExecutable(const FakeProcTree& tree) {
    // Hog's entry names the executable by full path and Notes' only by name. Each gives its window
    // class, which the XTerm entry from addSampleDesktop does not.
    tree.addApp("org.example.Hog", "Memory Hog", "/usr/bin/xterm -class Hog -e hog", "StartupWMClass=Hog\n");
    tree.addApp("org.example.Notes", "Notes", "xterm -class Notes -e notes", "StartupWMClass=Notes\n");
    // The three processes differ only in pid: same parent, comm, start time and executable, and no
    // cgroup.
    for (const pid_t pid : {shared::xterm, shared::hog, shared::notes}) {
        tree.add(
            {.pid = pid, .ppid = sample::userManager, .comm = "xterm", .startTime = 1200, .exe = "/usr/bin/xterm"});
    }
}

} // namespace tolvenmark::testing
