#pragma once

#include <QString>
#include <iosfwd>

// Prints a text in test failures with every character outside printable ASCII as \uXXXX, so that a no-break
// space or a typographic apostrophe shows where it stands. Include it in every test that compares texts.
void PrintTo(const QString& text, std::ostream* out);
