/*
 * Raises SIGTERM and then SIGINT in this process and expects TerminationSignals to emit
 * terminationRequested with each number, in that order. Each emission arrives later, on the Qt
 * event loop, not synchronously inside the handler.
 */
#include "platform/session/TerminationSignals.h"

#include <QTest>
#include <csignal>
#include <gtest/gtest.h>
#include <vector>

namespace tolvenmark {
namespace {

TEST(TerminationSignals, DeliversSigtermAndSigintOnTheEventLoop) {
    TerminationSignals signals;
    std::vector<int> received;
    QObject::connect(&signals, &TerminationSignals::terminationRequested,
                     [&](int number) { received.push_back(number); });
    ASSERT_EQ(std::raise(SIGTERM), 0);
    EXPECT_TRUE(received.empty()); // not from inside the handler
    // qWaitFor runs the event loop until the emission lands, for at most 5000 ms.
    ASSERT_TRUE(QTest::qWaitFor([&] { return received.size() == 1; }, 5000));
    ASSERT_EQ(std::raise(SIGINT), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return received.size() == 2; }, 5000));
    EXPECT_EQ(received, (std::vector<int>{SIGTERM, SIGINT}));
}

} // namespace
} // namespace tolvenmark
