/*
 * Checks with stat and access whether a program would be found: findsProgram tests one name
 * against a PATH value, and startsProgram applies it to an entry's TryExec and Exec program, so an
 * entry counts only when both are found.
 */
#include "platform/desktop/ProgramSearch.h"

#include "platform/desktop/DesktopEntry.h"

#include <cstdlib>
#include <ranges>
#include <sys/stat.h>
#include <unistd.h>

namespace tolvenmark {

namespace {

bool isExecutableFile(const std::string& path) {
    struct stat info {};
    // access with X_OK checks this process's own permission; stat rules out folders, which a
    // searchable folder would otherwise pass.
    return ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

} // namespace

bool findsProgram(std::string_view program, std::string_view searchPath) {
    if (program.empty()) {
        return false;
    }
    if (program.find('/') != std::string_view::npos) {
        return isExecutableFile(std::string(program));
    }
    for (const auto part : std::views::split(searchPath, ':')) {
        const std::string_view folder(part.begin(), part.end());
        // Folders are tried in order and the first hit wins: "/bin::/usr/bin" tries /bin/x, then
        // ./x, then /usr/bin/x.
        if (isExecutableFile((folder.empty() ? std::string(".") : std::string(folder)) + "/" + std::string(program))) {
            return true;
        }
    }
    return false;
}

std::string programSearchPath() {
    const char* path = std::getenv("PATH");
    return path ? path : "/bin:/usr/bin:.";
}

bool startsProgram(const DesktopEntry& entry, std::string_view searchPath) {
    if (!entry.tryExec.empty() && !findsProgram(entry.tryExec, searchPath)) {
        return false;
    }
    // After "env -u NAME" the program is not known: env itself is there.
    const std::string& program = entry.execProgram;
    // An empty program means no Exec; one starting with '-' is an env option left where the
    // program name would stand.
    return program.empty() || program.starts_with('-') || findsProgram(program, searchPath);
}

} // namespace tolvenmark
