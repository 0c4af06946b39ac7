/*
 * Checks parseProcStat and parseProcStatus. parseProcStat reads stat text into pid, command,
 * state, parent, session, flags and start time. parseProcStatus reads status lines into a uid,
 * memory sizes in bytes and the innermost namespace pid.
 */
#include "platform/proc/ProcStat.h"

#include <gtest/gtest.h>

namespace tolvenmark {
namespace {

TEST(ProcStatTest, ReadsTheFieldsAroundAnyCommandName) {
    struct Row {
        const char* name;
        std::string_view text;
        ProcStat expected;
    };
    // In the second row the command runs to the last ")", so "a) b" stays whole. The fifth
    // expected field is 70, the session, not the group 77.
    const Row rows[] = {
        {"plain", "4242 (bash) S 4200 4242 4242 34816 4300 4194560 3 0 0 0 1 2 0 0 20 0 1 0 987654 1 2 3\n",
         ProcStat{4242, "bash", 'S', 4200, 4242, 4194560, 987654}},
        {"closing parenthesis and spaces in the name",
         "77 (a) b) R 1 77 70 0 -1 4194304 0 0 0 0 0 0 0 0 20 0 1 0 5000 0\n",
         ProcStat{77, "a) b", 'R', 1, 70, 4194304, 5000}},
        {"kernel thread", "2 (kthreadd) S 0 0 0 0 -1 2129984 0 0 0 0 0 0 0 0 20 0 1 0 2 0\n",
         ProcStat{2, "kthreadd", 'S', 0, 0, 2129984, 2}},
        {"empty name", "9 () S 1 9 9 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 12 0\n", ProcStat{9, "", 'S', 1, 9, 0, 12}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto stat = parseProcStat(row.text);
        ASSERT_TRUE(stat.has_value());
        EXPECT_EQ(*stat, row.expected);
    }
    // isKernelThread is judged from the parsed fields: the kthreadd text gives true, the bash row
    // false.
    EXPECT_TRUE(parseProcStat("2 (kthreadd) S 0 0 0 0 -1 2129984 0 0 0 0 0 0 0 0 20 0 1 0 2 0")->isKernelThread());
    EXPECT_FALSE(parseProcStat(rows[0].text)->isKernelThread());
}

TEST(ProcStatTest, RejectsTextWithoutItsFields) {
    // Missing parentheses, too few fields, a pid that is not a number or a negative start time all
    // give malformed.
    for (const std::string_view text : {
             std::string_view(""),
             std::string_view("12 bash S 1 12 12"),                                        // no parentheses
             std::string_view("12 (bash) S 1 12 12 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0"),      // ends before starttime
             std::string_view("x (bash) S 1 12 12 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 5 0"),   // pid not a number
             std::string_view("12 (bash) S 1 12 12 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 -5 0"), // negative start
         }) {
        SCOPED_TRACE(text);
        EXPECT_EQ(parseProcStat(text), std::unexpected(ProcParseError::malformed));
    }
}

TEST(ProcStatTest, FootprintIsAnonymousMemoryPlusSwap) {
    // Sizes are kB times 1024: 600000 gives 614400000 and 12345 gives 12641280. The footprint is
    // their sum, 627041280, and VmRSS and RssFile are left out.
    const auto status = parseProcStatus("Name:\tfirefox\nUid:\t1000\t1000\t1000\t1000\nVmRSS:\t  900000 kB\n"
                                        "RssAnon:\t  600000 kB\nRssFile:\t  300000 kB\nVmSwap:\t   12345 kB\n");
    EXPECT_EQ(status.uid, 1000U);
    EXPECT_EQ(status.rssAnon, 614400000U);
    EXPECT_EQ(status.vmSwap, 12641280U);
    EXPECT_EQ(status.footprint(), 627041280U);

    const auto noSwapLine = parseProcStatus("RssAnon:\t 4 kB\n");
    // A missing VmSwap line counts as zero, so 4 kB alone gives 4096.
    EXPECT_EQ(noSwapLine.footprint(), 4096U);
    // Kernel threads and zombies have no memory lines.
    EXPECT_EQ(parseProcStatus("Name:\tkworker/0:1\nState:\tI (idle)\n").footprint(), std::nullopt);
    EXPECT_EQ(parseProcStatus("RssAnon:\t many kB\n").footprint(), std::nullopt);
    // 18014398509481984 is 2^54, and times 1024 it reaches 2^64, past 64 bits, so no footprint is
    // given.
    EXPECT_EQ(parseProcStatus("RssAnon:\t18014398509481984 kB\n").footprint(), std::nullopt); // × 1024 overflows
}

TEST(ProcStatTest, TellsTheInnerPidOfASandboxedProcess) {
    // The last NSpid field is the innermost pid. A single field, a trailing empty field or no
    // NSpid line at all gives none.
    const std::pair<std::string_view, std::optional<pid_t>> rows[] = {
        {"NSpid:\t4242\t2\n", 2},           // in a sandbox's pid namespace
        {"NSpid:\t4242\t17\t2\n", 2},       // nested twice
        {"NSpid:\t4242\n", std::nullopt},   // in /proc's own
        {"NSpid:\t4242\t\n", std::nullopt}, // a trailing tab
        {"Pid:\t4242\n", std::nullopt},     // a kernel too old to tell
    };
    for (const auto& [text, inner] : rows) {
        EXPECT_EQ(parseProcStatus(text).innerPid, inner) << text;
    }
}

} // namespace
} // namespace tolvenmark
