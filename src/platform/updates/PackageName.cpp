/*
 * Accepts a string only when it is non-empty and every character is an ASCII letter, a digit or
 * one of "+-.~_:^".
 */
#include "platform/updates/PackageName.h"

namespace tolvenmark {

bool isPackageToken(std::string_view text) {
    if (text.empty()) {
        return false;
    }
    for (const char c : text) {
        const bool letterOrDigit = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!letterOrDigit && std::string_view("+-.~_:^").find(c) == std::string_view::npos) {
            return false;
        }
    }
    return true;
}

} // namespace tolvenmark
