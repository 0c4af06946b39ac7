/*
 * Checks two startup-notification helpers on fixed ids: startupTime, which takes the time of the
 * user's action from a launch id, and startupRemoveMessage, which builds the remove message for an
 * id.
 */
#include "platform/x11/StartupNotification.h"

#include <gtest/gtest.h>

namespace tolvenmark {
namespace {

// The rows show that the time is the digits after the last "_TIME" marker and must fit in 32 bits.
// "a_TIME1_TIME2" gives 2 and 4294967295 is kept. One more than that, a minus sign, trailing
// letters, no digits, no marker or an empty id each give nullopt.
TEST(StartupNotification, TheTimeOfTheUsersActionIsTheLastTimeMarksNumber) {
    struct Row {
        const char* id;
        std::optional<std::uint32_t> time;
    };
    const Row rows[] = {
        {"launcher-7-1_TIME4242", 4242},
        {"gnome-shell-1234-host-org.example.App-0_TIME98765", 98765},
        {"a_TIME1_TIME2", 2},
        {"x_TIME4294967295", 4294967295U},
        {"no-time", std::nullopt},
        {"x_TIME", std::nullopt},
        {"x_TIME12ab", std::nullopt},
        {"x_TIME-5", std::nullopt},
        {"x_TIME4294967296", std::nullopt},
        {"", std::nullopt},
    };
    for (const Row& row : rows) {
        // Streaming the id names the failing row, since one test covers every row.
        EXPECT_EQ(startupTime(row.id), row.time) << row.id;
    }
}

// A plain id goes bare after "ID=". An id with a space is put in quotes, and inside the quotes a
// quote or a backslash gets a backslash in front of it.
TEST(StartupNotification, TheRemoveMessageQuotesAnIdThatNeedsIt) {
    EXPECT_EQ(startupRemoveMessage("launcher-7-1_TIME4242"), "remove: ID=launcher-7-1_TIME4242");
    EXPECT_EQ(startupRemoveMessage("with space_TIME1"), R"(remove: ID="with space_TIME1")");
    EXPECT_EQ(startupRemoveMessage(R"(a"b\c)"), R"(remove: ID="a\"b\\c")");
}

} // namespace
} // namespace tolvenmark
