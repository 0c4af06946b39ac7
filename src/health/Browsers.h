#pragma once

#include <set>
#include <string>
#include <sys/types.h>

namespace tolvenmark {

class DesktopEntryIndex;
class RunningApps;

// The desktop-entry files of the web browsers: apps that open both https addresses and HTML files.
std::set<std::string> browserAppPaths(const DesktopEntryIndex& desktop);

// Whether the app with that pid is one of `browsers`.
bool isBrowser(pid_t pid, const std::set<std::string>& browsers, const RunningApps& apps);

} // namespace tolvenmark
