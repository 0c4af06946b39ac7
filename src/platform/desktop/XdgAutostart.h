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
    // executableNotLaunchable: its path holds "%", which GLib, the launcher of most desktops, looks up as the
    // entry writes it ("%%") and so never finds.
    enum class Kind { executableNotFound, executableNotUTF8, executableNotLaunchable, writeFailed, removeFailed };
    Kind kind;
    std::string detail; // the path or the system's description

    std::string text() const; // "writeFailed(Cannot create …)"
};

// The application's login item as an XDG autostart entry (the freedesktop autostart rules): our entry is "<config
// home>/autostart/<app ID>.desktop"; an entry of the same name in a system folder ("<config dir>/autostart") starts us
// too unless ours hides it. An entry counts only when its Exec starts the running executable: one naming a moved or
// deleted copy, or another copy, starts something else or nothing. The desktop may switch our entry off by adding
// Hidden=true or X-GNOME-Autostart-enabled=false; a mask we write ourselves carries X-Tolvenmark-Disabled=true so the
// two can be told apart.
class XdgAutostart {
public:
    // The path of the running executable; none when it cannot be read.
    using ExecutableReader = std::function<std::optional<std::string>()>;

    struct Folders {
        std::string configHome;              // $XDG_CONFIG_HOME; empty when unknown
        std::vector<std::string> configDirs; // $XDG_CONFIG_DIRS, most important first
        static Folders fromEnvironment();
    };

    // The entry carries `displayName` and `comment`, and the icon named by `appId`, as lists of startup
    // applications show them.
    XdgAutostart(std::string appId, std::string displayName, std::string comment,
                 Folders folders = Folders::fromEnvironment(), ExecutableReader executable = runningExecutable,
                 UrlOpener open = openWithDesktop);

    LoginItemStatus status() const;
    // Why no entry can start the running executable, before one is written; none when one can.
    std::optional<AutostartError> refusal() const;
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
    struct Entry {
        bool off = false;      // Hidden=true or X-GNOME-Autostart-enabled=false
        bool masked = false;   // switched off by us
        bool startsUs = false; // its Exec starts the running executable
    };
    // None when there is no entry, or none that can be read.
    std::optional<Entry> readEntry(const std::string& path) const;
    // The entry of the most important system folder that has one.
    std::optional<Entry> systemEntry() const;
    bool startsUs(const std::string& exec) const;
    std::optional<std::string> executable() const; // present only when it is an executable file
    std::expected<void, AutostartError> write(const std::string& text) const;

    std::string m_appId;
    std::string m_displayName;
    std::string m_comment;
    Folders m_folders;
    ExecutableReader m_executable;
    UrlOpener m_open;
};

} // namespace tolvenmark
