#pragma once

#include "platform/desktop/XdgFolders.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvenmark {

class DesktopEntries;

// Where the desktop keeps which application opens which MIME type (the freedesktop associations between MIME
// types and applications): mimeapps.list in each config folder, then in each data folder's applications/,
// each preceded by the desktop-specific "<desktop>-mimeapps.list"; and each applications/ folder's
// mimeinfo.cache.
struct MimeAppsFolders {
    XdgFolders config;
    XdgFolders data;
    std::vector<std::string> desktops; // the names in $XDG_CURRENT_DESKTOP, lowercase, in order

    static MimeAppsFolders fromEnvironment();
};

// The desktop file ID (without ".desktop") of the application that opens `mimeType`, as the desktop's own
// launchers pick it: the first installed one that a [Default Applications] group names, most important list
// first; else the most preferred installed application associated with the type ([Added Associations], then
// the entries whose MimeType or whose folder's mimeinfo.cache lists it), leaving out those a [Removed
// Associations] group takes away. A folder's lists and cache reach only entries of its own folder or less
// important ones: an entry of the same ID in a more important folder replaces the one they speak of. Installed
// means that launching the entry would start a program found on `programPath` (a PATH value). None when no
// installed application takes the type. Reads files: not on the main thread.
std::optional<std::string> defaultApplicationFor(std::string_view mimeType, const MimeAppsFolders& folders,
                                                 const DesktopEntries& installed, std::string_view programPath);

} // namespace tolvenmark
