/*
 * Checks the grouping and naming rules behind AppMemory. AppMemory::group folds ProcessSample
 * records into apps and orders them by footprint, largest first, with the name breaking ties. With
 * its flag false it groups each sample under its responsible process; with the flag true it groups
 * by the bundle or folder of each path. appNameForPath derives a display name from an executable
 * path, and appGoesBy decides whether a running app answers to a given name.
 */
#include "health/AppMemory.h"

#include <gtest/gtest.h>

namespace tolvenmark {
namespace {

constexpr std::uint64_t MiB = 1048576;

// Leaves the fifth field empty. When appName is given, the expected group that this sample leads
// carries that name.
ProcessSample sample(pid_t pid, std::optional<pid_t> responsible, std::optional<std::string> path,
                     std::uint64_t footprint, std::optional<std::string> appName = std::nullopt) {
    return ProcessSample{pid, responsible, std::move(path), footprint, std::nullopt, std::move(appName)};
}

AppMemory app(const char* name, pid_t pid, std::uint64_t footprint, std::int64_t count, std::uint64_t started) {
    AppMemory memory;
    memory.name = QString::fromUtf8(name);
    memory.pid = pid;
    memory.footprint = footprint;
    memory.processCount = count;
    memory.startedFootprint = started;
    return memory;
}

TEST(AppMemoryTest, GroupsProcessesUnderTheAppResponsibleForThem) {
    // Traced: Terminal is 50 + 3 + 700 + 2 = 755 MiB over four processes, with 703 started because
    // the pathless 6001 is left out. Firefox is 400 + 200 + 50 + 10 = 660 MiB, and only the native
    // host's 50 counts as started. Both pid-4000 samples add to their group (10 + 20 + 4 = 34
    // MiB), but only the first one's path names it.
    const std::vector<ProcessSample> samples{
        sample(1000, std::nullopt, "/usr/lib/firefox/firefox", 400 * MiB, "Firefox"),
        // the browser's own helper (in its unit), one it started outside its folder, a system helper
        sample(1001, 1000, "/usr/lib/firefox/firefox", 200 * MiB, "Firefox"),
        sample(1002, 1000, "/home/u/.local/share/ext/native-host", 50 * MiB),
        sample(1003, 1000, "/usr/libexec/fx-helper", 10 * MiB),
        // a terminal: its shells and what runs in them were started by it
        sample(2000, std::nullopt, "/usr/libexec/gnome-terminal-server", 50 * MiB, "Terminal"),
        sample(2001, 2000, "/usr/bin/bash", 3 * MiB),
        sample(2002, 2000, "/usr/bin/python3.11", 700 * MiB),
        // responsible process not in the scan: its own group
        sample(3000, 9999, "/usr/bin/orphan", 5 * MiB),
        // a pid twice: the first one owns
        sample(4000, std::nullopt, "/usr/bin/first", 10 * MiB),
        sample(4000, std::nullopt, "/usr/bin/second", 20 * MiB),
        sample(4001, 4000, "/usr/bin/worker", 4 * MiB),
        // equal footprints: by name
        sample(5001, std::nullopt, "/opt/beta/Beta", 7 * MiB),
        sample(5002, std::nullopt, "/opt/alpha/Alpha", 7 * MiB),
        // no path
        sample(6000, std::nullopt, std::nullopt, 1 * MiB),
        // a helper without a path is never counted as started
        sample(6001, 2000, std::nullopt, 2 * MiB),
    };
    // Alpha and Beta tie at 7 MiB and are ordered by name. A sample without a path is named after
    // its pid.
    const std::vector<AppMemory> expected{
        app("Terminal", 2000, 755 * MiB, 4, 703 * MiB),
        app("Firefox", 1000, 660 * MiB, 4, 50 * MiB),
        app("first", 4000, 34 * MiB, 3, 4 * MiB),
        app("Alpha", 5002, 7 * MiB, 1, 0),
        app("Beta", 5001, 7 * MiB, 1, 0),
        app("orphan", 3000, 5 * MiB, 1, 0),
        app("pid 6000", 6000, 1 * MiB, 1, 0),
    };
    EXPECT_EQ(AppMemory::group(samples, false), expected);
}

TEST(AppMemoryTest, GroupsByBundleUnderTheLargestProcess) {
    // Foo's two processes share the Foo.app bundle, giving 100 + 300 = 400 MiB under pid 11, the
    // larger one. Chrome's three share a folder, giving 80 + 80 + 90 = 250 MiB under pid 22, and
    // keep the name given on pid 20. Bash stays alone even though its responsible process is 20,
    // and nothing counts as started in this mode.
    const std::vector<ProcessSample> samples{
        sample(10, std::nullopt, "/Applications/Foo.app/Contents/MacOS/Foo", 100 * MiB),
        sample(11, std::nullopt, "/Applications/Foo.app/Contents/Resources/H", 300 * MiB),
        sample(20, std::nullopt, "/opt/google/chrome/chrome", 80 * MiB, "Google Chrome"),
        sample(21, 20, "/opt/google/chrome/chrome_crashpad_handler", 80 * MiB),
        sample(22, 20, "/opt/google/chrome/chrome", 90 * MiB),
        // the responsible process plays no part here
        sample(30, 20, "/usr/bin/bash", 2 * MiB),
        sample(40, std::nullopt, std::nullopt, 1 * MiB),
    };
    const std::vector<AppMemory> expected{
        app("Foo", 11, 400 * MiB, 2, 0),
        app("Google Chrome", 22, 250 * MiB, 3, 0),
        app("bash", 30, 2 * MiB, 1, 0),
        app("pid 40", 40, 1 * MiB, 1, 0),
    };
    EXPECT_EQ(AppMemory::group(samples, true), expected);
}

TEST(AppMemoryTest, NamesAnAppAfterItsBundleOrExecutable) {
    struct Row {
        std::string_view path;
        const char* name;
    };
    // The outermost .app bundle names the app, so a nested Bar.app still gives Foo. A folder whose
    // name merely contains .app, like Some.app.d, is not a bundle, so the file's own name is used.
    // Path bytes are read as UTF-8.
    const Row rows[] = {
        {"/usr/lib/GNUstep/Applications/Ink.app/Ink", "Ink"},
        {"/Applications/Foo.app/Contents/Tools/Bar.app/Contents/MacOS/Bar", "Foo"},
        // only the bundle's ".app" goes, not one inside its name
        {"/Applications/Foo.application.app/Contents/MacOS/Foo", "Foo.application"},
        {"/opt/Some.app.d/bin/tool", "tool"},
        {"/usr/bin/gedit", "gedit"},
        {"gedit", "gedit"},
        {"/usr/bin/caf\xc3\xa9", "café"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(appNameForPath(row.path), QString::fromUtf8(row.name));
    }
}

TEST(AppMemoryTest, AnAppGoesByItsEntrysNameOrItsBundleName) {
    struct Row {
        const char* name;
        std::optional<std::string> entryName;
        std::optional<std::string> path;
        const char* asked;
        bool expected;
    };
    // An app answers to its entry's name or its path's name, compared case-sensitively. When
    // neither is known, no name matches.
    const Row rows[] = {
        {"entryName", "Text Editor", "/usr/bin/gedit", "Text Editor", true},
        {"bundleNameWhileTheEntrysDiffers", "Text Editor", "/usr/bin/gedit", "gedit", true},
        {"bundleOfAGNUstepApp", std::nullopt, "/usr/lib/GNUstep/Applications/Ink.app/Ink", "Ink", true},
        {"anotherProgram", "Terminal", "/usr/bin/xterm", "Text Editor", false},
        {"nothingKnown", std::nullopt, std::nullopt, "gedit", false},
        {"caseMatters", "Text Editor", "/usr/bin/gedit", "text editor", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        RunningApp app;
        app.path = row.path;
        // An identity is set only for rows with an entry name, so the GNUstep row can match
        // through its path alone.
        if (row.entryName) {
            app.app = AppIdentity{"org.example.App", row.entryName, std::nullopt, true};
        }
        EXPECT_EQ(appGoesBy(app, QString::fromUtf8(row.asked)), row.expected);
    }
}

} // namespace
} // namespace tolvenmark
