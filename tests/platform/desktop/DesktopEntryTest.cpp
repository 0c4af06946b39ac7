/*
 * Tests parsing of one desktop entry's text for a given locale. It covers the localized name,
 * fields from the main group only, the browser check on MimeType, the program taken from Exec, the
 * errors for text that is not an application entry, and value unescaping. parseDesktopEntry
 * returns an expected value, so each test checks has_value before reading fields.
 */
#include "platform/desktop/DesktopEntry.h"

#include <gtest/gtest.h>

namespace tolvenmark {
namespace {

// A sample with localized names and a MimeType list, plus an action group whose own Exec, Icon and
// NoDisplay must not leak into the main entry.
constexpr std::string_view firefox = R"([Desktop Entry]
Version=1.0
Name=Firefox Web Browser
Name[de]=Firefox-Webbrowser
Name[pt_BR]=Navegador Firefox
Name[sr@latin]=Firefox veb pregledač
Comment=Browse the World Wide Web
Exec=/usr/lib/firefox/firefox %u
Terminal=false
Type=Application
MimeType=text/html;text/xml;application/xhtml+xml;x-scheme-handler/http;x-scheme-handler/https;
StartupWMClass=firefox
Icon=firefox

[Desktop Action new-window]
Name=Open a New Window
Icon=firefox-new-window
Exec=/usr/lib/firefox/firefox --new-window %u
NoDisplay=true
)";

TEST(DesktopEntryTest, PicksTheNameForTheLocale) {
    struct Row {
        std::string_view locale;
        std::string name;
    };
    // de_DE.UTF-8 falls back to Name[de]. pt_PT finds no pt_PT or pt key, so it uses the plain
    // Name rather than pt_BR. sr_RS.UTF-8@latin drops the country and encoding to match
    // Name[sr@latin]. C and an empty locale give the plain Name.
    const Row rows[] = {
        {"de_DE.UTF-8", "Firefox-Webbrowser"},
        {"de", "Firefox-Webbrowser"},
        {"pt_BR.UTF-8", "Navegador Firefox"},
        {"pt_PT.UTF-8", "Firefox Web Browser"},
        {"sr_RS.UTF-8@latin", "Firefox veb pregledač"},
        {"C.UTF-8", "Firefox Web Browser"},
        {"", "Firefox Web Browser"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.locale);
        const auto entry = parseDesktopEntry(firefox, row.locale);
        ASSERT_TRUE(entry.has_value());
        EXPECT_EQ(entry->name, row.name);
    }
}

TEST(DesktopEntryTest, ReadsOnlyTheMainGroup) {
    const auto entry = parseDesktopEntry(firefox, "en_US.UTF-8");
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->execProgram, "/usr/lib/firefox/firefox");
    EXPECT_EQ(entry->startupWMClass, "firefox");
    EXPECT_EQ(entry->icon, "firefox");
    EXPECT_FALSE(entry->noDisplay); // the action's NoDisplay is not the entry's
    EXPECT_FALSE(entry->terminal);
    EXPECT_TRUE(entry->isBrowser());
}

TEST(DesktopEntryTest, BrowsersOpenBothWebAddressesAndHtml) {
    struct Row {
        const char* name;
        std::string mimeTypes;
        bool browser;
    };
    // A browser must list both text/html and an https scheme handler. Items are trimmed of spaces
    // before they are compared.
    const Row rows[] = {
        {"both", "text/html;x-scheme-handler/https;", true},
        {"web addresses only", "x-scheme-handler/http;x-scheme-handler/https;", false},
        {"html only", "text/html;application/xhtml+xml;", false},
        {"neither", "image/png;", false},
        {"spaces around items", " text/html ; x-scheme-handler/https ", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto entry =
            parseDesktopEntry("[Desktop Entry]\nType=Application\nName=A\nExec=a\nMimeType=" + row.mimeTypes, "");
        ASSERT_TRUE(entry.has_value());
        EXPECT_EQ(entry->isBrowser(), row.browser);
    }
}

TEST(DesktopEntryTest, ExecProgramUnquotesAndSkipsEnv) {
    struct Row {
        std::string_view exec;
        std::string program;
    };
    // Takes the first Exec word and removes double quotes and the backslash escapes inside them.
    // It skips an env program, bare or by path, together with its NAME=value assignments. An empty
    // Exec, or env with nothing after it, gives an empty string.
    const Row rows[] = {
        {"gedit %U", "gedit"},
        {"\"/opt/My App/bin/app\" --flag", "/opt/My App/bin/app"},
        {"env GDK_BACKEND=x11 LANG=C /usr/bin/thing %f", "/usr/bin/thing"},
        {"/usr/bin/env FOO=1 code", "code"},
        {"\"/opt/q\\\"uote/app\"", "/opt/q\"uote/app"},
        {"  spaced   arg", "spaced"},
        {"", ""},
        {"env", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.exec);
        EXPECT_EQ(execProgram(row.exec), row.program);
    }
}

TEST(DesktopEntryTest, RejectsWhatIsNoApplication) {
    // A missing [Desktop Entry] group, a Type other than Application or no Type, and a missing
    // Name each give their own error.
    EXPECT_EQ(parseDesktopEntry("Name=A\nType=Application\n", ""),
              std::unexpected(DesktopEntryParseError::noDesktopEntryGroup));
    EXPECT_EQ(parseDesktopEntry("[Desktop Entry]\nType=Link\nName=A\nURL=https://example.org\n", ""),
              std::unexpected(DesktopEntryParseError::notAnApplication));
    EXPECT_EQ(parseDesktopEntry("[Desktop Entry]\nName=A\nExec=a\n", ""),
              std::unexpected(DesktopEntryParseError::notAnApplication));
    EXPECT_EQ(parseDesktopEntry("[Desktop Entry]\nType=Application\nExec=a\n", ""),
              std::unexpected(DesktopEntryParseError::noName));
    // A hidden entry stands for a deleted one, whatever else it says.
    const auto hidden = parseDesktopEntry("[Desktop Entry]\nHidden=true\n", "");
    ASSERT_TRUE(hidden.has_value());
    EXPECT_TRUE(hidden->hidden);
}

TEST(DesktopEntryTest, UnescapesValues) {
    const auto entry = parseDesktopEntry(
        "# comment\n[Desktop Entry]\r\nType = Application\r\nName=Tab\\tand\\sspace\\\\ \r\nExec=x\r\n", "");
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->name, "Tab\tand space\\");
}

} // namespace
} // namespace tolvenmark
