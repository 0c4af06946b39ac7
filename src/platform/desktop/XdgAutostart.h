#pragma once

#include "platform/desktop/LoginItemStatus.h"
#include "platform/desktop/UrlOpener.h"

#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tolvenmark {

struct AutostartError {
    enum class Kind { executableNotFound, executableNotUTF8, writeFailed, removeFailed };
    Kind kind;
    std::string detail; // the path or the system's description

    std::string text() const; // "writeFailed(Cannot create …)"
};

// The application's login item as an XDG autostart entry (the freedesktop autostart rules): our entry is "<config
// home>/autostart/<app ID>.desktop"; an entry of the same name in a system folder ("<config dir>/autostart") starts us
// too unless ours hides it. The desktop may switch our entry off by adding Hidden=true or
// X-GNOME-Autostart-enabled=false; a mask we write ourselves carries X-Tolvenmark-Disabled=true so the two can be told
// apart.
class XdgAutostart {
public:
    // The path of the running executable; none when it cannot be read.
    using ExecutableReader = std::function<std::optional<std::string>()>;

    struct Folders {
        std::string configHome;              // $XDG_CONFIG_HOME; empty when unknown
        std::vector<std::string> configDirs; // $XDG_CONFIG_DIRS, most important first
        static Folders fromEnvironment();
    };

    XdgAutostart(std::string appId, std::string displayName, Folders folders = Folders::fromEnvironment(),
                 ExecutableReader executable = runningExecutable, UrlOpener open = openWithDesktop);

    LoginItemStatus status() const;
    // Writes our entry, atomically, starting the running executable.
    std::expected<void, AutostartError> registerEntry() const;
    // Removes our entry, or masks a system entry that would still start us.
    std::expected<void, AutostartError> unregisterEntry() const;
    // Opens the folder of the user's autostart entries in the file manager.
    void openFolder() const;

    std::string folder() const; // "<config home>/autostart"
    std::string entryPath() const;

    // The target of /proc/self/exe. When the file was replaced since we started (a package upgrade), the path
    // the kernel marks " (deleted)" is given without the mark, so that the new file there is found.
    static std::optional<std::string> runningExecutable();

private:
    enum class EntryState { absent, inForce, switchedOff, masked };
    static EntryState readEntry(const std::string& path);
    bool systemEntryInForce() const;
    std::optional<std::string> executable() const; // present only when it is an executable file
    std::expected<void, AutostartError> write(const std::string& text) const;

    std::string m_appId;
    std::string m_displayName;
    Folders m_folders;
    ExecutableReader m_executable;
    UrlOpener m_open;
};

} // namespace tolvenmark
