#include "platform/x11/X11Session.h"
#include "reminders/BusySignals.h"
#include "reminders/InterruptionGate.h"

#include <gtest/gtest.h>
#include <unistd.h>

// The gate's readers on the machine the tests run on, as a surface calls them on the main thread. Whatever
// this machine lacks (a sound server, a display, logind) reads as "not busy" on that account; the time they
// take is measured in bench/BusySignalsBench.cpp.
namespace tolvenmark {
namespace {

TEST(BusySignalsOnThisMachine, EveryReaderAnswers) {
    const BusySignals signals;
    for (const BusyReason& reason : signals.reasons()) {
        EXPECT_FALSE(reason.description().empty());
    }
    // The test itself is no app of the desktop's.
    EXPECT_FALSE(signals.readers.app(static_cast<std::int32_t>(::getpid())).has_value());
    EXPECT_FALSE(signals.readers.app(-1).has_value());
}

TEST(BusySignalsOnThisMachine, NoAppInFrontMeansNoWindowsToCover) {
    const auto windows = InterruptionGate::frontmostAppWindowsReader(nullptr, X11Session::forThisDesktop());
    EXPECT_TRUE(windows().empty());
}

} // namespace
} // namespace tolvenmark
