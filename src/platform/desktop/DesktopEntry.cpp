/*
 * Parses freedesktop desktop entries. desktopEntryGroup splits the text into lines and collects
 * the key/value pairs of the first [Desktop Entry] group. parseDesktopEntry walks those pairs
 * once: it unescapes string values, keeps the best localised Name for the locale, splits MimeType
 * and reads booleans. It then checks Type and Name and takes execProgram from Exec. messagesLocale
 * supplies the locale from the environment.
 */
#include "platform/desktop/DesktopEntry.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace tolvenmark {

namespace {

std::string_view trimmed(std::string_view text) {
    // '\n' is not in the set because lines are already split on it; '\r' is, so files with CRLF
    // line ends parse too.
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && isSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

bool isTrue(std::string_view value) {
    // Only the exact word counts: "True" or "1" read as false.
    return trimmed(value) == "true";
}

std::vector<std::string> listValue(std::string_view value) {
    std::vector<std::string> items;
    while (!value.empty()) {
        // "text/plain;;text/html;" gives two items: the empty item between the semicolons and the
        // empty tail are skipped.
        const auto end = value.find(';');
        const auto item = trimmed(value.substr(0, end));
        if (!item.empty()) {
            items.emplace_back(item);
        }
        if (end == std::string_view::npos) {
            break;
        }
        value.remove_prefix(end + 1);
    }
    return items;
}

// Names of a localised key to try, best first: lang_COUNTRY@MODIFIER, lang_COUNTRY, lang@MODIFIER, lang.
std::vector<std::string> localeCandidates(std::string_view locale) {
    // "sr_RS.UTF-8@latin" gives modifier "latin" and locale "sr_RS", hence the candidates
    // sr_RS@latin, sr_RS, sr@latin and sr.
    std::string_view modifier;
    if (const auto at = locale.find('@'); at != std::string_view::npos) {
        modifier = locale.substr(at + 1);
        locale = locale.substr(0, at);
    }
    if (const auto dot = locale.find('.'); dot != std::string_view::npos) {
        locale = locale.substr(0, dot);
    }
    // These locales have no candidates, so only the plain Name key applies.
    if (locale.empty() || locale == "C" || locale == "POSIX") {
        return {};
    }
    std::string_view lang = locale;
    std::string_view country;
    if (const auto underscore = locale.find('_'); underscore != std::string_view::npos) {
        lang = locale.substr(0, underscore);
        country = locale.substr(underscore + 1);
    }
    std::vector<std::string> names;
    const auto join = [](std::string_view a, char separator, std::string_view b) {
        return std::string(a) + separator + std::string(b);
    };
    if (!country.empty() && !modifier.empty()) {
        names.push_back(join(join(lang, '_', country), '@', modifier));
    }
    if (!country.empty()) {
        names.push_back(join(lang, '_', country));
    }
    if (!modifier.empty()) {
        names.push_back(join(lang, '@', modifier));
    }
    names.emplace_back(lang);
    return names;
}

} // namespace

std::string unescapedDesktopString(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        // A lone backslash at the end has nothing to escape and is copied as it stands.
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        switch (value[++i]) {
        case 's':
            out += ' ';
            break;
        case 'n':
            out += '\n';
            break;
        case 't':
            out += '\t';
            break;
        case 'r':
            out += '\r';
            break;
        case '\\':
            out += '\\';
            break;
        // An unknown escape is kept verbatim: "\;" stays "\;".
        default:
            out += '\\';
            out += value[i];
        }
    }
    return out;
}

bool DesktopEntry::opens(std::string_view mimeType) const {
    return std::ranges::find(mimeTypes, mimeType) != mimeTypes.end();
}

const char* name(DesktopEntryParseError error) {
    switch (error) {
    case DesktopEntryParseError::noDesktopEntryGroup:
        return "noDesktopEntryGroup";
    case DesktopEntryParseError::notAnApplication:
        return "notAnApplication";
    case DesktopEntryParseError::noName:
        return "noName";
    }
    // Reached only for a value outside the enum.
    return "";
}

std::string execProgram(std::string_view exec) {
    // Arguments are separated by spaces; a quoted argument is in double quotes, inside which a backslash
    // escapes the next character.
    std::vector<std::string> arguments;
    std::size_t i = 0;
    // The 64-argument cap ends a run of assignments that never reaches a program; the result is
    // then empty.
    while (arguments.size() < 64) {
        while (i < exec.size() && (exec[i] == ' ' || exec[i] == '\t')) {
            ++i;
        }
        if (i == exec.size()) {
            break;
        }
        std::string argument;
        bool quoted = false;
        for (; i < exec.size(); ++i) {
            const char c = exec[i];
            // Backslash escapes apply only inside quotes; outside them a backslash is copied like
            // any other character.
            if (quoted && c == '\\' && i + 1 < exec.size()) {
                argument += exec[++i];
            } else if (c == '"') {
                quoted = !quoted;
            } else if (!quoted && (c == ' ' || c == '\t')) {
                break;
            } else {
                argument += c;
            }
        }
        arguments.push_back(std::move(argument));
        // Only the program is wanted: stop once it is known.
        const auto& last = arguments.back();
        const bool isEnv = last == "env" || last == "/usr/bin/env" || last == "/bin/env";
        // "env LANG=C /usr/bin/gedit %U" skips "env" and "LANG=C" and returns "/usr/bin/gedit".
        // Assignments are recognised only after the first argument.
        const bool isAssignment = arguments.size() > 1 && last.find('=') != std::string::npos;
        if (!isEnv && !isAssignment) {
            return last;
        }
    }
    // Reached when Exec is empty or blank, or after 64 arguments without a program.
    return {};
}

std::optional<std::vector<DesktopEntryKey>> desktopEntryGroup(std::string_view text) {
    std::vector<DesktopEntryKey> keys;
    bool inGroup = false;
    bool sawGroup = false;
    while (!text.empty()) {
        // When there is no newline, `end` is npos, so substr takes the rest and remove_prefix
        // empties the text.
        const auto end = text.find('\n');
        const auto line = trimmed(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line.front() == '#') {
            continue;
        }
        if (line.front() == '[') {
            // The header is compared after trimming and must match exactly; "[Desktop Action x]"
            // or any other group turns collection off.
            inGroup = line == "[Desktop Entry]";
            // Groups before [Desktop Entry] are skipped without stopping, because sawGroup is
            // still false.
            if (!inGroup && sawGroup) {
                break; // only the first group matters, and it comes first
            }
            sawGroup = sawGroup || inGroup;
            continue;
        }
        const auto equals = line.find('=');
        // Lines outside the group, and lines with no '=', add no key.
        if (!inGroup || equals == std::string_view::npos) {
            continue;
        }
        // Both sides are trimmed: "Name = Foo" gives the key "Name" and the value "Foo".
        keys.push_back({std::string(trimmed(line.substr(0, equals))), std::string(trimmed(line.substr(equals + 1)))});
    }
    if (!sawGroup) {
        return std::nullopt;
    }
    return keys;
}

std::expected<DesktopEntry, DesktopEntryParseError> parseDesktopEntry(std::string_view text, std::string_view locale) {
    const auto group = desktopEntryGroup(text);
    if (!group) {
        return std::unexpected(DesktopEntryParseError::noDesktopEntryGroup);
    }
    const auto candidates = localeCandidates(locale);
    DesktopEntry entry;
    std::optional<std::string> type;
    std::optional<std::string> plainName;
    // The inner loop only tries candidates better than the current one. With [de_DE, de], Name[de]
    // sets bestName to 1, a later Name[de_DE] replaces it with 0, and nothing can replace that
    // afterwards.
    std::size_t bestName = candidates.size(); // index into candidates of the name found; size() = none
    std::string exec;

    for (const auto& [keyText, valueText] : *group) {
        const std::string_view key = keyText;
        const std::string_view value = valueText;
        if (key.starts_with("Name[") && key.ends_with(']')) {
            // Strips "Name[" (5 characters) and the closing bracket, leaving the locale in
            // between.
            const auto localeName = key.substr(5, key.size() - 6);
            for (std::size_t i = 0; i < bestName; ++i) {
                if (candidates[i] == localeName) {
                    entry.name = unescapedDesktopString(value);
                    bestName = i;
                    break;
                }
            }
        } else if (key == "Name") {
            plainName = unescapedDesktopString(value);
        } else if (key == "Type") {
            type = std::string(value);
        } else if (key == "Exec") {
            exec = unescapedDesktopString(value);
        } else if (key == "TryExec") {
            entry.tryExec = unescapedDesktopString(value);
        } else if (key == "StartupWMClass") {
            entry.startupWMClass = unescapedDesktopString(value);
        } else if (key == "Icon") {
            entry.icon = unescapedDesktopString(value);
        } else if (key == "MimeType") {
            entry.mimeTypes = listValue(value);
        } else if (key == "NoDisplay") {
            entry.noDisplay = isTrue(value);
        } else if (key == "Hidden") {
            entry.hidden = isTrue(value);
        } else if (key == "Terminal") {
            entry.terminal = isTrue(value);
        }
    }
    // The plain Name is used only when no localised key matched.
    if (bestName == candidates.size() && plainName) {
        entry.name = *plainName;
    }
    // A Hidden entry returns before the Type and Name checks, with execProgram left empty; it only
    // needs to carry its ID.
    if (entry.hidden) {
        return entry;
    }
    // A missing Type is an empty optional, which never equals "Application", so it fails here too.
    if (type != "Application") {
        return std::unexpected(DesktopEntryParseError::notAnApplication);
    }
    // Checks the plain key: an entry with only Name[xx] keys is rejected even when one of them was
    // chosen.
    if (!plainName) {
        return std::unexpected(DesktopEntryParseError::noName);
    }
    entry.execProgram = execProgram(exec);
    return entry;
}

std::string messagesLocale() {
    // The first variable that is set and non-empty wins; LC_ALL="" falls through to LC_MESSAGES.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (const char* value = std::getenv(variable); value && *value) {
            return value;
        }
    }
    return {};
}

} // namespace tolvenmark
