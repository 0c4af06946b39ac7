#pragma once

#include <compare>
#include <string_view>

namespace tolvenmark {

// Orders Debian package versions ([epoch:]upstream[-revision]) as dpkg does (deb-version(7)): the epoch by
// its number, then upstream and revision each in turns of non-digits and digits, where "~" sorts before
// everything, even the end, letters before other characters, and digit runs by their value.
std::strong_ordering compareDebianVersions(std::string_view a, std::string_view b);

} // namespace tolvenmark
