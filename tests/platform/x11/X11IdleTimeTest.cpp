#include "platform/x11/X11IdleTime.h"

#include "fakes/WaitUntil.h"
#include "fakes/XvfbDisplay.h"
#include "platform/x11/X11Session.h"

#include <cmath>
#include <gtest/gtest.h>

namespace tolvenmark {
namespace {

using namespace std::chrono_literals;

TEST(X11IdleTimeTest, ReadsTheServersTimeSinceInput) {
    testing::XvfbDisplay xvfb;
    ASSERT_TRUE(xvfb.isRunning()) << "Xvfb is not available";
    const X11IdleTime idle(std::make_shared<X11Session>(xvfb.name()), 5000ms);

    const auto first = idle.read();
    ASSERT_TRUE(first) << first.error().text();
    EXPECT_GE(*first, 0.0);
    // The second read goes by what the first learnt about the server, and the server's clock only moves on.
    const auto second = idle.read();
    ASSERT_TRUE(second) << second.error().text();
    EXPECT_GE(*second, *first);
    EXPECT_TRUE(std::isfinite(idle.secondsSinceInput()));
}

TEST(X11IdleTimeTest, AServerThatDoesNotAnswerIsNeverJustTyped) {
    testing::XvfbDisplay xvfb;
    ASSERT_TRUE(xvfb.isRunning()) << "Xvfb is not available";
    const X11IdleTime idle(std::make_shared<X11Session>(xvfb.name()), 300ms);
    // A server that just started, on a busy machine, may take longer than that to let the reader in.
    ASSERT_TRUE(testing::waitUntil([&] { return idle.read().has_value(); }));

    xvfb.freeze();
    const auto frozen = idle.read();
    ASSERT_FALSE(frozen);
    EXPECT_EQ(frozen.error().kind, X11Error::Kind::timedOut);
    EXPECT_EQ(idle.secondsSinceInput(), INFINITY);
    xvfb.thaw();
}

TEST(X11IdleTimeTest, WithoutAnX11DesktopItIsUnavailable) {
    const X11IdleTime idle(std::make_shared<X11Session>(std::nullopt));
    const auto read = idle.read();
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().kind, X11Error::Kind::unavailable);
    EXPECT_EQ(idle.secondsSinceInput(), INFINITY);
}

} // namespace
} // namespace tolvenmark
