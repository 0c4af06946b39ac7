#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvenmark {

// One application's desktop entry (freedesktop desktop-entry format 1.5), reduced to what the
// system asks of an app: who it is, what it is called, how it is started and what it opens.
struct DesktopEntry {
    std::string id;             // desktop file ID without ".desktop": "org.gnome.Terminal", "kde-dolphin"
    std::string file;           // the entry's path as on the system: the app's "bundle address"
    std::string name;           // Name, localised for the index's locale
    std::string execProgram;    // the program of Exec (after an "env VAR=value" prefix), unquoted
    std::string tryExec;        // TryExec, unquoted
    std::string startupWMClass; // StartupWMClass
    std::string icon;           // Icon: a theme icon's name or an absolute path
    std::vector<std::string> mimeTypes;
    bool noDisplay = false; // a helper or agent, not shown in menus
    bool hidden = false;    // deleted: hides entries of the same ID in lower-precedence folders
    bool terminal = false;  // runs inside a terminal: its processes belong to that terminal

    bool operator==(const DesktopEntry&) const = default;

    bool opens(std::string_view mimeType) const;
    // Opens web addresses and HTML files alike.
    bool isBrowser() const { return opens("x-scheme-handler/https") && opens("text/html"); }
};

enum class DesktopEntryParseError { noDesktopEntryGroup, notAnApplication, noName };
const char* name(DesktopEntryParseError error);

// A value of type string with the desktop-entry format's escapes undone: \s \n \t \r \\.
std::string unescapedDesktopString(std::string_view value);

// One key of a desktop entry as written, its value trimmed and not yet unescaped.
struct DesktopEntryKey {
    std::string key;
    std::string value;
};

// The keys of the [Desktop Entry] group in file order (a later repeat wins for readers that look up a key);
// none when the text has no such group.
std::optional<std::vector<DesktopEntryKey>> desktopEntryGroup(std::string_view text);

// Parses the [Desktop Entry] group of `text`. `locale` is the messages locale (lang_COUNTRY.ENCODING@MODIFIER,
// as in LC_MESSAGES) that picks the Name. `id` and `file` are left empty for the caller. A Hidden entry
// parses even without a name, so that it can hide others.
std::expected<DesktopEntry, DesktopEntryParseError> parseDesktopEntry(std::string_view text, std::string_view locale);

// The program an Exec value starts: its first argument after unquoting, skipping an "env" prefix with its
// variable assignments. Empty when there is none.
std::string execProgram(std::string_view exec);

// The messages locale of this process: LC_ALL, else LC_MESSAGES, else LANG; empty for none.
std::string messagesLocale();

} // namespace tolvenmark
