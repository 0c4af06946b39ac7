/*
 * Tests appWindows, which filters a front-to-back window list down to one pid's windows and keeps
 * their order. Minimized, unmapped, utility, menu and dock windows are dropped, as are other
 * owners' and ownerless ones.
 */
#include "platform/x11/FrontmostWindows.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tolvenmark {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Every window starts mapped and of normal type unless the caller passes another type, so a case
// must clear mapped or set hidden itself.
X11Window window(std::optional<pid_t> owner, QRect frame, X11WindowType type = X11WindowType::normal) {
    X11Window w;
    w.owner = owner;
    w.frame = frame;
    w.type = type;
    w.mapped = true;
    return w;
}

TEST(FrontmostWindows, KeepsTheAppsOwnWindowsFrontToBack) {
    constexpr pid_t app = 100;
    X11Window minimized = window(app, {0, 0, 10, 10});
    minimized.hidden = true;
    X11Window unmapped = window(app, {0, 0, 20, 20});
    unmapped.mapped = false;
    const std::vector<X11Window> onScreen{
        window(app, {0, 27, 1920, 1053}),
        window(200, {0, 0, 1920, 1080}), // another app's
        window(app, {100, 100, 400, 300}, X11WindowType::dialog),
        window(app, {0, 0, 300, 30}, X11WindowType::utility),
        window(app, {0, 0, 300, 30}, X11WindowType::menu),
        window(app, {0, 0, 1920, 27}, X11WindowType::dock),
        window(std::nullopt, {0, 0, 5, 5}),
        minimized,
        unmapped,
        window(app, {50, 60, 700, 500}),
    };
    std::vector<QRect> frames;
    for (const X11Window& own : appWindows(onScreen, app)) {
        frames.push_back(own.frame);
    }
    // Of the app's eight windows, only the two normal ones and the dialog survive, in their
    // original order; a pid with no windows gives an empty list.
    EXPECT_THAT(frames, ElementsAre(QRect(0, 27, 1920, 1053), QRect(100, 100, 400, 300), QRect(50, 60, 700, 500)));
    EXPECT_THAT(appWindows(onScreen, 300), IsEmpty());
}

} // namespace
} // namespace tolvenmark
