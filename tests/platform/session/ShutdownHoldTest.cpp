/*
 * Checks which logind inhibitor locks shutdownHold reports as stopping a reboot this process asks
 * for. Each case puts one more lock beside this process's own delay lock on shutdown. The case
 * expects a hold only when that extra lock would block, judged by whether "shutdown" is one of its
 * colon-separated items, by its mode, and by whose uid and pid hold it. When a hold is found, its
 * who and why must be the extra lock's.
 */
#include "platform/session/ShutdownHold.h"

#include <gtest/gtest.h>

namespace tolvenmark {
namespace {

// This process's identity as passed to shutdownHold; otherUid differs from ownUid, so the two
// block-weak cases can tell this user from another.
constexpr std::uint32_t ownPid = 4242;
constexpr std::uint32_t ownUid = 1000;
constexpr std::uint32_t otherUid = 1001;

// holds is whether shutdownHold must return a value when this case's lock sits beside the
// process's own delay lock.
struct HoldCase {
    const char* name;
    LogindInhibitor inhibitor;
    bool holds;
};

// gtest prints a failing parameter through this, so the case name is shown instead of the struct's
// raw bytes.
void PrintTo(const HoldCase& row, std::ostream* out) {
    *out << row.name;
}

class ShutdownHoldTest : public ::testing::TestWithParam<HoldCase> {};

// Which of logind's locks stop a reboot this process asks for.
TEST_P(ShutdownHoldTest, HoldsOnlyWhatLogindStopsAReboot) {
    const auto& row = GetParam();
    // This own delay lock is in every call and must never count, so any hold found can only be the
    // row's lock, which the who and why checks rely on.
    const LogindInhibitor delay{QStringLiteral("shutdown"),
                                QStringLiteral("Tolvenmark"),
                                QStringLiteral("Last reading"),
                                QStringLiteral("delay"),
                                ownUid,
                                ownPid};
    const auto hold = shutdownHold({delay, row.inhibitor}, ownPid, ownUid);
    ASSERT_EQ(hold.has_value(), row.holds);
    if (hold) {
        EXPECT_EQ(hold->who, row.inhibitor.who);
        EXPECT_EQ(hold->why, row.inhibitor.why);
    }
}

// Who and why are fixed here, so cases differ only in what, mode, uid and pid; pid 77 is never
// ownPid, so these locks belong to another process.
LogindInhibitor lock(const char* what, const char* mode, std::uint32_t uid, std::uint32_t pid) {
    return {QString::fromLatin1(what),
            QStringLiteral("Software Updates"),
            QStringLiteral("Package updates are being installed"),
            QString::fromLatin1(mode),
            uid,
            pid};
}

// A block by this very process does not count, and block-weak counts only when another user holds
// it.
INSTANTIATE_TEST_SUITE_P(
    Locks, ShutdownHoldTest,
    ::testing::Values(HoldCase{"anotherUsersBlock", lock("shutdown", "block", 0, 77), true},
                      HoldCase{"ownUsersOtherProcess", lock("shutdown", "block", ownUid, 77), true},
                      HoldCase{"amongOthers", lock("sleep:shutdown:idle", "block", 0, 77), true},
                      HoldCase{"sleepOnly", lock("sleep:idle", "block", 0, 77), false},
                      HoldCase{"delayOnly", lock("shutdown", "delay", 0, 77), false},
                      HoldCase{"thisProcess", lock("shutdown", "block", ownUid, ownPid), false},
                      HoldCase{"weakOfAnotherUser", lock("shutdown", "block-weak", otherUid, 77), true},
                      HoldCase{"weakOfThisUser", lock("shutdown", "block-weak", ownUid, 77), false},
                      HoldCase{"shutdownAsPartOfAWord", lock("handle-power-key", "block", 0, 77), false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tolvenmark
