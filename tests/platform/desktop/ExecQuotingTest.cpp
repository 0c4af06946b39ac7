/*
 * These tests check how a program path becomes a desktop entry's Exec value in two stages. The
 * first stage quotes the argument: double quotes go around a path holding a space, quote, dollar,
 * backtick, backslash, line break or shell character, a backslash goes before each of ", $, ` and
 * \, and every % is doubled. The second stage applies the string escape for the file. A second
 * test parses an entry built from each final value and expects the program back.
 */
#include "platform/desktop/ExecQuoting.h"

#include "platform/desktop/DesktopEntry.h"

#include <gtest/gtest.h>

namespace tolvenmark {
namespace {

// One row per path: the name becomes the test's name, and the two strings are the expected results
// of the first stage and then of both stages.
struct QuotingCase {
    const char* name;
    std::string program;
    std::string quoted;    // the argument after the desktop-entry quoting
    std::string execValue; // as written to the file, after the string escape
};

// Lets gtest print a failing case by its name instead of dumping its strings.
void PrintTo(const QuotingCase& c, std::ostream* out) {
    *out << c.name;
}

class ExecQuoting : public ::testing::TestWithParam<QuotingCase> {};

TEST_P(ExecQuoting, QuotesReservedCharactersAndThenEscapesTheString) {
    const QuotingCase& c = GetParam();
    EXPECT_EQ(quotedExecArgument(c.program), c.quoted);
    EXPECT_EQ(execValue(c.program), c.execValue);
}

// A reader that undoes the string escape and the quoting, as the desktop does, finds the program itself. %% stays
// doubled there: it is undone later, with the field codes.
TEST_P(ExecQuoting, ReadsBackAsTheSameProgram) {
    const QuotingCase& c = GetParam();
    std::string expected;
    for (const char ch : c.program) {
        // Builds the expected read-back: "/opt/100%/t" becomes "/opt/100%%/t" and every other
        // character is kept.
        expected += ch == '%' ? std::string("%%") : std::string(1, ch);
    }
    // The entry carries only the group, Type and Name around Exec, which is just enough for
    // parseDesktopEntry to return a value.
    const auto entry = parseDesktopEntry("[Desktop Entry]\nType=Application\nName=T\nExec=" + c.execValue + "\n", "");
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->execProgram, expected);
}

// Traced example for the Backslash row: a\b is quoted as "a\\b", and the string escape then
// doubles each of those two backslashes, giving a\\\\b. The PercentUnquoted row gets no quotes,
// yet its % is still doubled. In the LineBreak row the newline forces quotes and stays raw until
// the string escape writes it as \n. The NonAscii row is left unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExecQuoting,
    ::testing::Values(
        QuotingCase{"PlainPath", "/usr/bin/tolvenmark", "/usr/bin/tolvenmark", "/usr/bin/tolvenmark"},
        QuotingCase{"Space", "/opt/My Apps/tolvenmark", R"("/opt/My Apps/tolvenmark")", R"("/opt/My Apps/tolvenmark")"},
        QuotingCase{"DoubleQuote", R"(/opt/a"b/t)", R"("/opt/a\"b/t")", R"("/opt/a\\"b/t")"},
        QuotingCase{"Dollar", "/opt/$HOME/t", R"("/opt/\$HOME/t")", R"("/opt/\\$HOME/t")"},
        QuotingCase{"Backtick", "/opt/`id`/t", R"("/opt/\`id\`/t")", R"("/opt/\\`id\\`/t")"},
        QuotingCase{"Backslash", R"(/opt/a\b/t)", R"("/opt/a\\b/t")", R"("/opt/a\\\\b/t")"},
        QuotingCase{"ShellCharacters", "/opt/a;b&c|d/t", R"("/opt/a;b&c|d/t")", R"("/opt/a;b&c|d/t")"},
        QuotingCase{"SingleQuote", "/opt/it's/t", R"("/opt/it's/t")", R"("/opt/it's/t")"},
        QuotingCase{"LineBreak", "/opt/a\nb/t", "\"/opt/a\nb/t\"", R"("/opt/a\nb/t")"},
        QuotingCase{"PercentUnquoted", "/opt/100%/t", "/opt/100%%/t", "/opt/100%%/t"},
        QuotingCase{"PercentQuoted", "/opt/100% sure/t", R"("/opt/100%% sure/t")", R"("/opt/100%% sure/t")"},
        QuotingCase{"NonAscii", "/opt/élan/t", "/opt/élan/t", "/opt/élan/t"}),
    [](const auto& info) { return std::string(info.param.name); });

// Backslash, tab, carriage return and line feed are escaped. A leading space becomes \s, while
// inner spaces stay as they are.
TEST(DesktopString, EscapesWhatReadersWouldUndoOrTrim) {
    EXPECT_EQ(escapedDesktopString("a\\b\tc\rd\ne"), R"(a\\b\tc\rd\ne)");
    EXPECT_EQ(escapedDesktopString(" lead and inner"), R"(\slead and inner)");
}

} // namespace
} // namespace tolvenmark
