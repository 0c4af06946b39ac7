/*
 * Builds Exec values in two layers: quotedExecArgument applies the Exec key's own quoting and
 * %-doubling, then escapedDesktopString applies the general string escapes on top, and execValue
 * chains them in that order. The backslashes added by quoting are doubled again by the string
 * escape: `/x\y` becomes `"/x\\y"`, then `"/x\\\\y"`.
 */
#include "platform/desktop/ExecQuoting.h"

namespace tolvenmark {

namespace {

// The desktop-entry format's reserved characters in Exec.
bool isReserved(char c) {
    constexpr std::string_view reserved = " \t\n\"'\\><~|&;$*?#()`";
    return reserved.find(c) != std::string_view::npos;
}

bool escapedInQuotes(char c) {
    return c == '"' || c == '`' || c == '$' || c == '\\';
}

} // namespace

std::string quotedExecArgument(std::string_view argument) {
    // An empty argument is quoted so that it still stands as one argument, `""`, rather than
    // vanishing.
    bool quote = argument.empty();
    for (const char c : argument) {
        quote = quote || isReserved(c);
    }
    std::string out;
    out.reserve(argument.size() + 8);
    if (quote) {
        out += '"';
    }
    for (const char c : argument) {
        if (c == '%') {
            out += "%%";
            continue;
        }
        // Outside quotes no backslash is needed, since any reserved character would have forced
        // quoting; `a"b` becomes `"a\"b"`.
        if (quote && escapedInQuotes(c)) {
            out += '\\';
        }
        out += c;
    }
    if (quote) {
        out += '"';
    }
    return out;
}

std::string escapedDesktopString(std::string_view value) {
    std::string out;
    out.reserve(value.size() + 8);
    for (std::size_t i = 0; i < value.size(); ++i) {
        switch (value[i]) {
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        case ' ':
            // Only position 0 gets \s; inner spaces stay literal, so `" x y"` becomes `\sx y`.
            out += i == 0 ? "\\s" : " ";
            break;
        default:
            out += value[i];
        }
    }
    return out;
}

std::string execValue(std::string_view program) {
    return escapedDesktopString(quotedExecArgument(program));
}

} // namespace tolvenmark
