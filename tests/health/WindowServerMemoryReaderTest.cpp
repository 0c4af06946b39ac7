/*
 * Checks WindowServerMemoryReader against a fake /proc tree: how it parses memory figures such as
 * "98M+", which process it picks as the window server for a user and a display, and which errors
 * read() returns. Each reader is built from a FileSystemRoot, a user id and an optional display
 * name. windowServer() gives the process it picked, and read() gives that process's memory in
 * bytes or a ReadError. FakeProcTree writes processes, command lines, open descriptors and files
 * under its root for the reader to find.
 */
#include "health/WindowServerMemoryReader.h"

#include "fakes/FakeProcTree.h"
#include "fakes/SampleDesktop.h"

#include <gtest/gtest.h>

namespace tolvenmark {

// Lets gtest print a WindowServer as its name and pid when an EXPECT_EQ on one fails, instead of
// raw bytes.
void PrintTo(const WindowServerMemoryReader::WindowServer& server, std::ostream* out) {
    *out << server.name << " (" << server.pid << ")";
}

namespace {

using namespace testing;

// The table fixes the accepted form: optional blanks and tabs, a decimal number with an optional
// fraction (a bare leading or trailing dot is fine), one upper-case unit of B, K, M, G or T in
// powers of 1024, then any run of + and - that is ignored. Fractions truncate toward zero.
// Anything past 2^64 − 1 bytes gives nullopt, as do signs, exponents, hex, commas, lower-case
// units, a missing unit and a second unit.
TEST(WindowServerMemoryReaderTest, ParsesAMemoryFigure) {
    struct Row {
        std::string_view line;
        // nullopt means the line must be rejected.
        std::optional<std::uint64_t> bytes;
    };
    // Worked values: 1234M is 1234 × 1048576 = 1293942784, 2.5G is 2.5 × 2^30 = 2684354560, and
    // 98M with any trailing signs is 98 × 1048576 = 102760448.
    const Row rows[] = {
        {"1234M", 1293942784ULL},
        {"2.5G", 2684354560ULL},
        {"98M+", 102760448ULL},
        {"98M-", 102760448ULL},
        {"98M+-+", 102760448ULL},
        {"512K", 524288ULL},
        {"12B", 12ULL},
        {"1T", 1099511627776ULL},
        {" \t 7K \t", 7168ULL},
        {"0.5K", 512ULL},
        {".5K", 512ULL},
        {"3.K", 3072ULL},
        {"0.0009765625K", 1ULL},     // exactly 2^-10 K
        {"0.00097656249999K", 0ULL}, // just below: truncated
        {"1.9999999999999999999999B", 1ULL},
        {"16777215.99999999999999999999T", 18446744073709551615ULL}, // 2^64 − 1 after truncation
        {"16777216T", std::nullopt},                                 // 2^64
        {"18446744073709551615B", 18446744073709551615ULL},
        {"18446744073709551616B", std::nullopt},
        {"99999999999999999999999M", std::nullopt},
        {"3.1GB", std::nullopt},
        {"-5M", std::nullopt},
        {"+5M", std::nullopt},
        {"1e3K", std::nullopt},
        {"infK", std::nullopt},
        {"nanM", std::nullopt},
        {"0x10K", std::nullopt},
        {"1,5M", std::nullopt},
        {"1.2.3M", std::nullopt},
        {".M", std::nullopt},
        {"M", std::nullopt},
        {"12", std::nullopt},
        {"12m", std::nullopt},
        {"1 2M", std::nullopt},
        {"", std::nullopt},
        {"+", std::nullopt},
        {"5M\n", std::nullopt}, // line breaks are not trimmed
    };
    for (const auto& row : rows) {
        // One test covers every row, so the trace names the input of any row that fails.
        SCOPED_TRACE(row.line);
        EXPECT_EQ(WindowServerMemoryReader::parseMemory(row.line), row.bytes);
    }
}

TEST(WindowServerMemoryReaderTest, ReadsTheXServerFirst) {
    FakeProcTree tree;
    addSampleDesktop(tree);
    const WindowServerMemoryReader reader(tree.root(), 1000, std::nullopt);
    EXPECT_EQ(reader.windowServer(), (WindowServerMemoryReader::WindowServer{sample::xServer, "Xorg"}));
    // read() gives bytes, so 92160000 is 90000 KiB × 1024.
    EXPECT_EQ(reader.read(), 92160000U);
}

TEST(WindowServerMemoryReaderTest, ReadsTheUsersCompositorUnderWayland) {
    FakeProcTree tree;
    tree.add({
        {.pid = 700, .comm = "gnome-shell", .rssAnonKB = 100, .uid = 120}, // the login screen's
        {.pid = 800, .comm = "Xwayland", .rssAnonKB = 200},
        {.pid = 900, .comm = "gnome-shell", .rssAnonKB = 300},
        {.pid = 950, .comm = "bash", .rssAnonKB = 400},
    });
    // The expected pid 900 shows that the gnome-shell running as uid 120 is passed over for user
    // 1000, and that Xwayland is not taken as the server.
    const WindowServerMemoryReader reader(tree.root(), 1000, std::nullopt);
    EXPECT_EQ(reader.windowServer(), (WindowServerMemoryReader::WindowServer{900, "gnome-shell"}));
    // 300 KiB of anonymous resident memory times 1024 gives 307200 bytes.
    EXPECT_EQ(reader.read(), 307200U);
}

// Several X servers: this session's display decides, by the socket its server listens on, or by the
// display its command line names.
TEST(WindowServerMemoryReaderTest, ReadsTheServerOfThisSessionsDisplay) {
    FakeProcTree tree;
    tree.add({
        {.pid = 961, .comm = "Xorg"},
        {.pid = 1500, .comm = "Xvfb"},
        {.pid = 1600, .comm = "xinit"},
        {.pid = 1601, .ppid = 1600, .comm = "Xorg", .uid = 0}, // another user's: its descriptors are hidden
        {.pid = 1700, .comm = "gnome-shell"},
    });
    // Started with -displayfd: only its socket tells its display.
    tree.setCmdline(961, {"/usr/lib/xorg/Xorg", "vt2", "-displayfd", "3", "-nolisten", "tcp"});
    // Descriptors 3 to 5 hold the sockets with inodes 7000 to 7002, which /proc/net/unix below
    // maps to X0 paths. Inode 7003 (X99) is held by no process here.
    tree.addOpenFile(961, 3, "socket:[7000]");
    tree.addOpenFile(961, 4, "socket:[7001]");
    tree.addOpenFile(961, 5, "socket:[7002]");
    tree.setCmdline(1500, {"Xvfb", ":99", "-screen", "0", "1280x800x24"});
    tree.setCmdline(1600, {"xinit", "/etc/X11/xinit/xinitrc", "--", "/usr/bin/X", ":5"});
    tree.setCmdline(1601, {"/usr/lib/xorg/Xorg", ":5", "vt1"});
    // The columns follow the kernel's /proc/net/unix: flags 00010000 with state 01 mark a
    // listening socket, state 03 a connected one, and a leading @ an abstract name.
    tree.writeFile("/proc/net/unix", "Num       RefCount Protocol Flags    Type St Inode Path\n"
                                     "0000000000000000: 00000002 00000000 00010000 0001 01 7000 @/tmp/.X11-unix/X0\n"
                                     "0000000000000000: 00000002 00000000 00010000 0001 01 7001 /tmp/.X11-unix/X0\n"
                                     "0000000000000000: 00000003 00000000 00000000 0001 03 7002 /tmp/.X11-unix/X0\n"
                                     "0000000000000000: 00000003 00000000 00000000 0001 03 7003 /tmp/.X11-unix/X99\n"
                                     "0000000000000000: 00000002 00000000 00010000 0001 01 7004 /run/user/1000/bus\n");
    struct Row {
        const char* display;
        WindowServerMemoryReader::WindowServer expected;
    };
    // :42 and other:0 match no socket and no command line, so both fall back. 1601 runs as uid 0
    // and is left out, and of the rest 961 has the lowest pid. For :5, xinit's command line also
    // names the display, but the Xorg it started is the one expected.
    const Row rows[] = {
        {":0", {961, "Xorg"}},                               // the listening socket's holder
        {":0.0", {961, "Xorg"}},                             // a screen of it
        {":99", {1500, "Xvfb"}},                             // a virtual server, by its command line
        {"unix:99", {1500, "Xvfb"}}, {":5", {1601, "Xorg"}}, // the server, not its launcher
        {":42", {961, "Xorg"}},     // nobody serves it: the X server of this user with the lowest pid
        {"other:0", {961, "Xorg"}}, // another machine's
    };
    for (const Row& row : rows) {
        // Each row builds a fresh reader on the same tree, so no choice carries over from one row
        // to the next.
        EXPECT_EQ(WindowServerMemoryReader(tree.root(), 1000, row.display).windowServer(), row.expected) << row.display;
    }
}

TEST(WindowServerMemoryReaderTest, FailsWithoutAWindowServer) {
    FakeProcTree tree;
    tree.add({.pid = 950, .comm = "bash"});
    // Only a shell runs, so read() reports NotRunning.
    EXPECT_EQ(WindowServerMemoryReader(tree.root(), 1000, ":0").read(),
              std::unexpected(WindowServerMemoryReader::ReadError(WindowServerMemoryReader::NotRunning{})));
    // A root with no processes under it is NotRunning too, not an error of its own.
    EXPECT_EQ(WindowServerMemoryReader(FileSystemRoot(tree.rootPath() + "/none"), 1000, ":0").read(),
              std::unexpected(WindowServerMemoryReader::ReadError(WindowServerMemoryReader::NotRunning{})));

    // This Xorg is found, but its status has no anonymous-RSS figure. read() then returns
    // UnexpectedOutput carrying the status text, which starts with its Name line.
    tree.add({.pid = 960, .comm = "Xorg", .rssAnonKB = std::nullopt});
    const auto result = WindowServerMemoryReader(tree.root(), 1000, std::nullopt).read();
    ASSERT_FALSE(result.has_value());
    const auto* output = std::get_if<WindowServerMemoryReader::UnexpectedOutput>(&result.error());
    ASSERT_NE(output, nullptr);
    EXPECT_TRUE(output->text.starts_with("Name:\tXorg\n"));
    // errorText wraps that text as unexpectedOutput(...), and spells NotRunning as notRunning.
    EXPECT_TRUE(WindowServerMemoryReader::errorText(result.error()).starts_with("unexpectedOutput(Name:\tXorg"));
    EXPECT_EQ(WindowServerMemoryReader::errorText(WindowServerMemoryReader::NotRunning{}), "notRunning");
}

} // namespace
} // namespace tolvenmark
