#pragma once

#include "fakes/FakeProcTree.h"

namespace tolvenmark::testing {

// A small GNOME-like desktop in a fake tree: its session, a browser with a helper, a terminal with a
// shell and a script in a tab, an agent, a system helper and another user's process.
namespace sample {
constexpr pid_t userManager = 900;
constexpr pid_t shell = 901;
constexpr pid_t loginLeader = 960;
constexpr pid_t xServer = 961;
constexpr pid_t browser = 1000;
constexpr pid_t browserHelper = 1001;
constexpr pid_t terminal = 2000;
constexpr pid_t tabShell = 2001;
constexpr pid_t tabScript = 2002;
constexpr pid_t agent = 3000;
constexpr pid_t systemHelper = 3001;
constexpr pid_t otherUsers = 3002;
constexpr pid_t startxTerm = 4000; // an app started inside the login scope (as under startx)

inline const std::string userUnits = "/user.slice/user-1000.slice/user@1000.service";
inline const std::string browserScope = userUnits + "/app.slice/app-gnome-firefox-5.scope";
inline const std::string terminalService =
    userUnits + "/app.slice/app-org.gnome.Terminal.slice/gnome-terminal-server.service";
inline const std::string tabScope = userUnits + "/app.slice/app-org.gnome.Terminal.slice/vte-spawn-1a.scope";
inline const std::string loginScope = "/user.slice/user-1000.slice/session-2.scope";
} // namespace sample

// Writes the desktop into `tree`; with `cgroupTree`, also the cgroup folders of the app units.
void addSampleDesktop(const FakeProcTree& tree, bool cgroupTree = true);

// Three apps of the sample desktop that run one executable, /usr/bin/xterm, and tell themselves apart by
// their window class: XTerm itself ("XTerm"), Memory Hog ("Hog") and Notes ("Notes"), whose entries both
// name the executable.
namespace shared {
constexpr pid_t xterm = 5000;
constexpr pid_t hog = 5001;
constexpr pid_t notes = 5002;
} // namespace shared
void addAppsSharingAnExecutable(const FakeProcTree& tree);

} // namespace tolvenmark::testing
