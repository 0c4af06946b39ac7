// The launcher's feedback for this start on Xvfb with openbox: what a launcher and the window manager hear of it.
#include "X11TestDesktop.h"
#include "fakes/StartupInfoListener.h"
#include "fakes/WaitUntil.h"
#include "fakes/XcbRequests.h"
#include "fakes/XvfbDisplay.h"
#include "platform/x11/LaunchFeedback.h"

#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

namespace tolvenmark {
namespace {

using testing::waitUntil;

// The test compares the window's _NET_STARTUP_ID text and the launcher's remove message against
// this same string.
const std::string launch = "launcher-7-1_TIME4242";

// What the server tells another client of a window, in order: its launch id set, and its mapping.
class WindowEvents {
public:
    // Selects property-change and structure events on the window through the outside connection,
    // then syncs so the selection is in force on the server before the window is shown and its
    // first events cannot be missed.
    WindowEvents(testing::Outside& outside, std::uint32_t window) : m_outside(outside), m_window(window) {
        const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(outside.get(), window, XCB_CW_EVENT_MASK, &mask);
        outside.sync();
    }

    // Drains the outside connection's queue without blocking, appending "tagged" for a
    // _NET_STARTUP_ID change on this window and "mapped" for its MapNotify; other events are
    // dropped. The list keeps growing across calls, in the order the server sent the events.
    const std::vector<std::string>& seen() {
        const std::uint32_t startupId = m_outside.atom("_NET_STARTUP_ID");
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_outside.get())) {
            // The high bit marks an event sent by another client with SendEvent; masking it off
            // counts such events by their plain type.
            const auto type = event->response_type & 0x7f;
            if (type == XCB_PROPERTY_NOTIFY) {
                const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
                if (notify->window == m_window && notify->atom == startupId) {
                    m_seen.emplace_back("tagged");
                }
            } else if (type == XCB_MAP_NOTIFY &&
                       reinterpret_cast<const xcb_map_notify_event_t*>(event)->window == m_window) {
                m_seen.emplace_back("mapped");
            }
            // xcb hands each event over as malloc'd memory that the caller frees.
            std::free(event);
        }
        return m_seen;
    }

    // Polls first, so each call made by waitUntil picks up the events that arrived since the last
    // call.
    bool mapped() {
        const auto& all = seen();
        return std::find(all.begin(), all.end(), "mapped") != all.end();
    }

private:
    testing::Outside& m_outside;
    std::uint32_t m_window;
    std::vector<std::string> m_seen;
};

TEST(LaunchFeedbackOnX11, AWindowShownWhileLaunchingIsTheLaunchsBeforeItMapsAndTheEndIsSaidOnce) {
    testing::Outside outside;
    testing::StartupInfoListener launcher(testing::testDesktop().name());
    ASSERT_TRUE(launcher.isConnected());
    // Made before any window exists, so the window shown next is the one the launch tags.
    LaunchFeedback feedback(launch);

    QWidget window;
    window.resize(200, 100);
    // winId() creates the native window without mapping it, so events can be selected on it before
    // show() maps it.
    const auto id = static_cast<std::uint32_t>(window.winId());
    WindowEvents events(outside, id);
    window.show();
    ASSERT_TRUE(waitUntil([&] { return events.mapped(); }));
    // The property must already be on the window when the window manager sees it map, so "tagged"
    // has to come first.
    EXPECT_EQ(events.seen(), (std::vector<std::string>{"tagged", "mapped"}));
    EXPECT_EQ(outside.text(id, "_NET_STARTUP_ID"), launch);
    EXPECT_TRUE(launcher.messages().empty()); // a window of the launch ends nothing by itself

    feedback.finish();
    const std::vector<std::string> removed{"remove: ID=" + launch};
    EXPECT_TRUE(waitUntil([&] { return launcher.messages() == removed; }));
    // A second finish must add nothing: the launcher's messages are still the one remove at the
    // end of the test.
    feedback.finish();

    // Launching is over: a window shown now is nobody's launch.
    QWidget later;
    later.resize(200, 100);
    const auto laterId = static_cast<std::uint32_t>(later.winId());
    WindowEvents laterEvents(outside, laterId);
    later.show();
    ASSERT_TRUE(waitUntil([&] { return laterEvents.mapped(); }));
    EXPECT_EQ(outside.text(laterId, "_NET_STARTUP_ID"), "");
    // The round trip makes the server handle everything this later window caused before the
    // launcher's messages are compared.
    outside.sync();
    EXPECT_EQ(launcher.messages(), removed);
}

} // namespace
} // namespace tolvenmark
