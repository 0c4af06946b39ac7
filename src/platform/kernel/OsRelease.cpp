/*
 * Reads os-release text one line at a time. Blanks are trimmed, comments and lines without '=' are
 * skipped, and the value after the first '=' is unquoted as one shell word. Four keys are kept as
 * UTF-8 text. Missing names take generic defaults, and the leading numbers of VERSION_ID fill
 * major, minor and patch. readOsRelease falls back to the /usr/lib copy only when the /etc file is
 * absent.
 */
#include "platform/kernel/OsRelease.h"

#include <QString>
#include <array>
#include <charconv>
#include <optional>

namespace tolvenmark {

namespace {

// Newlines are not listed because the text is already split on them.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// One shell word: quotes removed, backslash escapes resolved as a POSIX shell would.
std::optional<std::string> unquoted(std::string_view value) {
    // `quote` holds the open quote character, or 0 outside quotes; for example "Debian \"x\"" in
    // double quotes comes out as Debian "x".
    std::string out;
    char quote = 0;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        // Inside single quotes every character is literal, backslashes included, until the closing
        // quote.
        if (quote == '\'') {
            if (c == '\'') {
                quote = 0;
            } else {
                out += c;
            }
        } else if (c == '\\' && i + 1 < value.size()) {
            const char next = value[i + 1];
            const bool escapable = quote == 0 || next == '$' || next == '"' || next == '\\' || next == '`';
            if (!escapable) {
                out += c;
            }
            out += next;
            ++i;
        } else if (c == '"' || (c == '\'' && quote == 0)) {
            quote = quote == c ? 0 : c;
        } else {
            out += c;
        }
    }
    // An unclosed quote makes the value unreadable, and parseOsRelease then skips the line.
    if (quote != 0) {
        return std::nullopt;
    }
    return out;
}

std::string validUtf8(const std::string& text) {
    // The round trip through QString replaces bytes that are not valid UTF-8 with replacement
    // characters.
    return QString::fromUtf8(text.data(), qsizetype(text.size())).toStdString();
}

std::array<std::int64_t, 3> leadingNumbers(std::string_view version) {
    std::size_t end = 0;
    // Only the leading run of digits and dots is read, so "22.04.1-beta" gives 22, 4, 1 and
    // "rolling" gives 0, 0, 0.
    while (end < version.size() && ((version[end] >= '0' && version[end] <= '9') || version[end] == '.')) {
        ++end;
    }
    std::array<std::int64_t, 3> numbers{};
    std::size_t count = 0;
    std::string_view rest = version.substr(0, end);
    while (!rest.empty() && count < numbers.size()) {
        const std::size_t dot = rest.find('.');
        const std::string_view segment = rest.substr(0, dot);
        rest = dot == std::string_view::npos ? std::string_view{} : rest.substr(dot + 1);
        std::int64_t value = 0;
        // Empty or overflowing segments are skipped rather than counted: "1..2" gives 1, 2, 0.
        if (!segment.empty() &&
            std::from_chars(segment.data(), segment.data() + segment.size(), value).ec == std::errc{}) {
            numbers[count++] = value;
        }
    }
    return numbers;
}

} // namespace

OsRelease parseOsRelease(std::string_view text) {
    OsRelease release;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = trimmed(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        const std::size_t equals = line.find('=');
        // A line is a comment only when '#' is its first non-blank character.
        if (line.empty() || line.front() == '#' || equals == std::string_view::npos) {
            continue;
        }
        // The key is not trimmed at its end, so "NAME =x" leaves the key "NAME " and matches
        // nothing.
        const std::string_view key = line.substr(0, equals);
        const std::optional<std::string> value = unquoted(line.substr(equals + 1));
        if (!value) {
            continue;
        }
        // A later assignment of the same key replaces an earlier one.
        if (key == "NAME") {
            release.name = validUtf8(*value);
        } else if (key == "VERSION_ID") {
            release.versionId = validUtf8(*value);
        } else if (key == "PRETTY_NAME") {
            release.prettyName = validUtf8(*value);
        } else if (key == "ID") {
            release.id = validUtf8(*value);
        }
    }
    // An empty value counts as absent, so NAME="" also gets the default.
    if (release.name.empty()) {
        release.name = "Linux";
    }
    if (release.prettyName.empty()) {
        release.prettyName = "Linux";
    }
    if (release.id.empty()) {
        release.id = "linux";
    }
    const auto numbers = leadingNumbers(release.versionId);
    release.major = numbers[0];
    release.minor = numbers[1];
    release.patch = numbers[2];
    return release;
}

std::expected<OsRelease, ReadError> readOsRelease(const FileSystemRoot& root) {
    auto text = root.read("/etc/os-release");
    // Only an absent /etc file leads to the fallback; any other read error is returned as it is.
    if (!text && text.error().kind == ReadError::Kind::absent) {
        text = root.read("/usr/lib/os-release");
    }
    if (!text) {
        return std::unexpected(text.error());
    }
    return parseOsRelease(*text);
}

} // namespace tolvenmark
