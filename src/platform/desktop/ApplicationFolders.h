#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvenmark {

// The folders that hold the desktop entries of installed applications, most important first: applications/
// in each XDG data folder, then Flatpak's exported entries (the user's, then the system's) where the data
// path leaves them out.
std::vector<std::string> applicationFolders();
std::vector<std::string> applicationFolders(const std::vector<std::string>& dataDirs, const std::string& dataHome);

// The desktop file ID of an entry's path: the part below the last "applications" folder, its "/" turned into
// "-", without ".desktop" ("/usr/share/applications/kde4/kate.desktop" is "kde4-kate"). None for any other path.
std::optional<std::string> desktopFileID(std::string_view path);

// The desktop file ID of the file at `path` when it is an application's entry that is not deleted; none for
// any other file and when it cannot be read.
std::optional<std::string> applicationIDOfFile(const std::string& path);

} // namespace tolvenmark
