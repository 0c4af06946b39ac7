/*
 * Runs X11WindowRequests against a real Xvfb server with a fake window manager listening. One test
 * checks the client messages sent to close and activate windows. Another checks that a frozen
 * server fails within the deadline. A third checks the error given when there is no X desktop.
 */
#include "platform/x11/X11WindowRequests.h"

#include "fakes/WaitUntil.h"
#include "fakes/XvfbDisplay.h"
#include "platform/x11/X11Session.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tolvenmark {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using testing::FakeWindowManager;
using ::testing::IsEmpty;
using Message = FakeWindowManager::ClientMessage;

class X11WindowRequestsTest : public ::testing::Test {
protected:
    // An ASSERT in SetUp ends the test before the body runs, so no test touches a missing server.
    void SetUp() override {
        ASSERT_TRUE(xvfb.isRunning()) << "Xvfb is not available";
        wm = std::make_unique<FakeWindowManager>(xvfb.name());
        // The fake manager starts listening before any request is sent, so every client message it
        // receives is recorded.
        wm->listen();
    }

    testing::XvfbDisplay xvfb;
    std::unique_ptr<FakeWindowManager> wm;
};

// Each window in the close list gets its own message, in list order, and the activate message
// follows. ElementsAre checks both the order and each message's five data words exactly as sent.
TEST_F(X11WindowRequestsTest, AsksTheWindowManagerToCloseEachWindowAndToActivateOne) {
    const auto editor = wm->create({.pid = 100});
    const auto dialog = wm->create({.pid = 100});
    const X11WindowRequests requests(std::make_shared<X11Session>(xvfb.name()), 5000ms);

    ASSERT_TRUE(requests.close({editor, dialog}));
    ASSERT_TRUE(requests.activate(dialog));
    EXPECT_THAT(wm->clientMessages(), ElementsAre(Message{editor, "_NET_CLOSE_WINDOW", {0, 2, 0, 0, 0}},
                                                  Message{dialog, "_NET_CLOSE_WINDOW", {0, 2, 0, 0, 0}},
                                                  Message{dialog, "_NET_ACTIVE_WINDOW", {2, 0, 0, 0, 0}}));
}

// With a 300 ms deadline, a request to a frozen server must come back as timedOut instead of
// blocking.
TEST_F(X11WindowRequestsTest, AServerThatDoesNotAnswerFailsInTime) {
    const auto window = wm->create({.pid = 100});
    const X11WindowRequests requests(std::make_shared<X11Session>(xvfb.name()), 300ms);
    // A server that just started, on a busy machine, may take longer than that to let the sender in.
    ASSERT_TRUE(testing::waitUntil([&] { return requests.activate(window).has_value(); }));
    // Freezing only after an activate has succeeded means the session is already connected, so the
    // failure comes from the request and not from connecting.
    xvfb.freeze();
    const auto sent = requests.close({window});
    // Thawing before the ASSERTs keeps an early failure from leaving the server frozen for
    // teardown.
    xvfb.thaw();
    ASSERT_FALSE(sent);
    EXPECT_EQ(sent.error().kind, X11Error::Kind::timedOut);
}

// A session built from nullopt has no display, so close fails as unavailable without needing Xvfb.
TEST(X11WindowRequestsNoDesktopTest, WithoutAnX11DesktopNothingCanBeAsked) {
    const X11WindowRequests requests(std::make_shared<X11Session>(std::nullopt));
    const auto sent = requests.close({42});
    ASSERT_FALSE(sent);
    EXPECT_EQ(sent.error().kind, X11Error::Kind::unavailable);
}

} // namespace
} // namespace tolvenmark
