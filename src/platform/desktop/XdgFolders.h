#pragma once

#include <string>
#include <vector>

namespace tolvenmark {

// One kind of the XDG base-directory search path: the user's folder, then the system's, most important first.
struct XdgFolders {
    std::string home;              // empty when neither its variable nor $HOME gives an absolute path
    std::vector<std::string> dirs; // absolute paths only, without repeats

    // home (when known), then the dirs that differ from it.
    std::vector<std::string> all() const;
};

enum class XdgKind { data, config };

// From the environment, with the XDG base-directory defaults: $XDG_DATA_HOME (~/.local/share) and
// $XDG_DATA_DIRS (/usr/local/share:/usr/share); $XDG_CONFIG_HOME (~/.config) and $XDG_CONFIG_DIRS (/etc/xdg).
XdgFolders xdgFolders(XdgKind kind);

} // namespace tolvenmark
