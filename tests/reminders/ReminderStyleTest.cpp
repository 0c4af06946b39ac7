/*
 * Checks that allReminderStyles keeps three styles in a fixed order, that each style's raw text
 * reads back to that style, and that any other text reads back as nothing.
 */
#include "reminders/ReminderStyle.h"

#include <gtest/gtest.h>

namespace tolvenmark {
namespace {

TEST(ReminderStyle, KeepsItsOrderAndReadsBackOnlyItsExactRawTexts) {
    ASSERT_EQ(allReminderStyles.size(), 3U);
    EXPECT_EQ(rawValue(allReminderStyles[0]), "banner");
    EXPECT_EQ(rawValue(allReminderStyles[1]), "panel");
    EXPECT_EQ(rawValue(allReminderStyles[2]), "glance");
    for (const ReminderStyle style : allReminderStyles) {
        EXPECT_EQ(reminderStyleFromRaw(rawValue(style)), style);
    }
    // Changing the case, adding a space, or passing empty or unknown text each miss.
    for (const char* other : {"Banner", "GLANCE", " panel", "panel ", "", "notch"}) {
        EXPECT_EQ(reminderStyleFromRaw(other), std::nullopt) << other;
    }
}

} // namespace
} // namespace tolvenmark
