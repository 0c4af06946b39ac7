#include "platform/x11/KeyPressWatcher.h"

#include "fakes/LogCapture.h"
#include "fakes/WaitUntil.h"
#include "fakes/XTestInput.h"
#include "fakes/XvfbDisplay.h"
#include "platform/x11/X11IdleTime.h"
#include "platform/x11/X11Session.h"

#include <QCoreApplication>
#include <cmath>
#include <gtest/gtest.h>

namespace tolvenmark {
namespace {

using namespace std::chrono_literals;
using testing::waitUntil;

// Lets the watcher read what the server sent it: by the time a round trip of the test's own came back, the server
// has written out what it had for every client.
void readWhatCame() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
    }
}

// A user scrolling and pointing in the app in front is not typing: only a key press ends the lull.
TEST(KeyPressWatcherTest, ThePointerAndTheWheelLeaveTheLullCountingAndAKeyEndsIt) {
    testing::XvfbDisplay xvfb;
    ASSERT_TRUE(xvfb.isRunning()) << "Xvfb is not available";
    double now = 1000;
    KeyPressWatcher keys(KeyPressWatcher::Sources{xvfb.name(), [&now] { return now; }, 5000ms});
    const auto lull = KeyPressWatcher::typingLull(&keys, X11IdleTime(std::make_shared<X11Session>(xvfb.name())));
    EXPECT_EQ(keys.secondsSinceKeyPress(), std::nullopt);
    keys.start();
    ASSERT_TRUE(waitUntil([&] { return keys.isWatching(); }));
    testing::XTestInput hands(xvfb.name());
    ASSERT_TRUE(hands.isConnected());

    now = 1030;
    hands.movePointer(10, 10);
    hands.movePointer(300, 200);
    hands.scrollDown();
    readWhatCame();
    EXPECT_EQ(lull(), 30); // since the watch began: a key pressed before it cannot be told

    hands.pressKey();
    ASSERT_TRUE(waitUntil([&] { return lull() == 0; }));
    now = 1045;
    hands.movePointer(20, 20);
    readWhatCame();
    EXPECT_EQ(lull(), 15);
    EXPECT_EQ(keys.secondsSinceKeyPress(), 15);
}

TEST(KeyPressWatcherTest, WithoutAnX11DesktopTheLullIsThatOfAllInput) {
    testing::LogCapture log;
    KeyPressWatcher keys(KeyPressWatcher::Sources{std::nullopt, [] { return 0.0; }, 1000ms});
    keys.start();
    EXPECT_FALSE(keys.isWatching());
    EXPECT_EQ(keys.secondsSinceKeyPress(), std::nullopt);
    EXPECT_EQ(log.texts(QStringLiteral("tolvenmark.windows"), QtInfoMsg),
              std::vector<QString>{QStringLiteral(
                  "Key presses are not told apart (no X11 desktop): the typing lull counts every kind of input")});

    // Nothing to read at all: never "just typed".
    EXPECT_EQ(KeyPressWatcher::typingLull(&keys, X11IdleTime(std::make_shared<X11Session>(std::nullopt)))(), INFINITY);

    // A display whose key presses are not watched: its idle time, which the pointer resets too.
    testing::XvfbDisplay xvfb;
    ASSERT_TRUE(xvfb.isRunning()) << "Xvfb is not available";
    testing::XTestInput hands(xvfb.name());
    ASSERT_TRUE(hands.isConnected());
    const auto allInput =
        KeyPressWatcher::typingLull(&keys, X11IdleTime(std::make_shared<X11Session>(xvfb.name()), 5000ms));
    // No input since the server started: its idle time runs, until the pointer alone ends it.
    double before = 0;
    ASSERT_TRUE(waitUntil([&] { return (before = allInput()) >= 2 && std::isfinite(before); }));
    hands.movePointer(40, 40);
    const double after = allInput();
    EXPECT_GE(after, 0);
    EXPECT_LT(after, before);
}

} // namespace
} // namespace tolvenmark
