#pragma once

#include <string_view>

namespace tolvenmark {

// Whether `text` can be a package name or version: non-empty, and only the characters Debian and RPM allow
// (letters, digits, "+-.~_:^"). Anything else is not trusted into a text the user sees.
bool isPackageToken(std::string_view text);

} // namespace tolvenmark
