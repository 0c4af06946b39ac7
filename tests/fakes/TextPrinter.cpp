#include "fakes/TextPrinter.h"

#include <cstdio>
#include <ostream>

void PrintTo(const QString& text, std::ostream* out) {
    *out << '"';
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        // Works on UTF-16 units, so a character outside the BMP prints as two surrogate escapes.
        if (unit >= 0x20 && unit < 0x7F) {
            *out << static_cast<char>(unit);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04X", static_cast<unsigned>(unit));
            *out << escaped;
        }
    }
    *out << '"';
}
