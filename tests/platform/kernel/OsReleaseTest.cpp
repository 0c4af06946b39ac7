/*
 * Checks parseOsRelease on os-release text, and checks how readOsRelease chooses the file to read.
 * Expected values list name, VERSION_ID, pretty name, id, then major, minor and patch numbers. A
 * missing name or pretty name defaults to "Linux", and a missing id defaults to "linux".
 */
#include "platform/kernel/OsRelease.h"

#include "fakes/TempDir.h"

#include <gtest/gtest.h>

namespace tolvenmark {
namespace {

struct ParseCase {
    const char* name;
    const char* text;
    OsRelease expected;
};

class OsReleaseParse : public ::testing::TestWithParam<ParseCase> {};
// Lets gtest print a case by its name.
void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << c.name;
}

TEST_P(OsReleaseParse, ReadsTheAssignments) {
    const ParseCase& c = GetParam();
    EXPECT_EQ(parseOsRelease(c.text), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OsReleaseParse,
    ::testing::Values(
        ParseCase{"Debian",
                  "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\n"
                  "VERSION=\"12 (bookworm)\"\nID=debian\n",
                  {"Debian GNU/Linux", "12", "Debian GNU/Linux 12 (bookworm)", "debian", 12, 0, 0}},
        ParseCase{"UbuntuWithAMinorVersion",
                  "NAME=\"Ubuntu\"\nVERSION_ID=\"22.04\"\nPRETTY_NAME=\"Ubuntu 22.04.4 LTS\"\nID=ubuntu\n",
                  {"Ubuntu", "22.04", "Ubuntu 22.04.4 LTS", "ubuntu", 22, 4, 0}},
        ParseCase{"ThreeNumbersAndMore", "NAME=x\nVERSION_ID=1.2.3.4\n", {"x", "1.2.3.4", "Linux", "linux", 1, 2, 3}},
        ParseCase{"RollingReleaseWithoutVersion",
                  "# comment\n\nNAME=\"Arch Linux\"\nPRETTY_NAME=\"Arch Linux\"\nID=arch\nBUILD_ID=rolling\n",
                  {"Arch Linux", "", "Arch Linux", "arch", 0, 0, 0}},
        ParseCase{"NonNumericVersion", "VERSION_ID=tumbleweed\n", {"Linux", "tumbleweed", "Linux", "linux", 0, 0, 0}},
        ParseCase{"QuotesAndEscapes",
                  "NAME='It'\\''s \"ours\"'\nPRETTY_NAME=\"A \\\"b\\\" \\$c \\\\ \\n\"\nID=plain\\ word\n",
                  {"It's \"ours\"", "", "A \"b\" $c \\ \\n", "plain word", 0, 0, 0}},
        ParseCase{"CarriageReturnsAndBlanks",
                  "  NAME=\"Spaced\"  \r\nVERSION_ID=3\r\n",
                  {"Spaced", "3", "Linux", "linux", 3, 0, 0}},
        ParseCase{"AnUnclosedQuoteIsSkipped", "NAME=\"Broken\nID=ok\n", {"Linux", "", "Linux", "ok", 0, 0, 0}},
        ParseCase{"InvalidUtf8IsReplaced", "NAME=\"Caf\xe9\"\n", {"Caf\xEF\xBF\xBD", "", "Linux", "linux", 0, 0, 0}},
        ParseCase{"EmptyGivesTheDefaults", "", {"Linux", "", "Linux", "linux", 0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// /usr/lib/os-release is used only when /etc/os-release is missing. A folder at the /etc path is
// an error and does not fall back. The same root is reused after the folder is added.
TEST(OsRelease, FallsBackToUsrLibOnlyWhenEtcIsAbsent) {
    const testing::TempDir root;
    root.write("usr/lib/os-release", "NAME=Fallback\n");
    const FileSystemRoot fixture(root.path().toStdString());
    const auto fallback = readOsRelease(fixture);
    ASSERT_TRUE(fallback.has_value());
    EXPECT_EQ(fallback->name, "Fallback");

    root.makeFolder("etc/os-release");
    const auto unreadable = readOsRelease(fixture);
    ASSERT_FALSE(unreadable.has_value());
    EXPECT_EQ(unreadable.error().text(), "unreadable(errno: 21)");
}

} // namespace
} // namespace tolvenmark
