#pragma once

#include "platform/proc/RunningApps.h"

#include <string>
#include <vector>

namespace tolvenmark::testing {

class TempDir;

// An installed app as a desktop entry of the test's own.
struct TestApp {
    std::string id;   // "org.example.Sleeper"
    std::string name; // its Name
    std::string exec; // the executable's absolute path
};

// This machine's running processes, seen with only the test's desktop entries installed (written under
// `folder`), so that a child the test starts is an app of a name the test chose wherever the test runs.
RunningApps liveApps(const TempDir& folder, const std::vector<TestApp>& apps);

} // namespace tolvenmark::testing
