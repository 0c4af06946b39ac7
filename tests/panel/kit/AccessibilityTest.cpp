#include "panel/kit/AccessibleElement.h"
#include "panel/kit/Announcer.h"

#include <QAccessible>
#include <QWidget>
#include <gtest/gtest.h>

namespace tolvenmark {
namespace {

struct Seen {
    QAccessible::Event type;
    QString name;
    QAccessible::Role role;
};

// Qt passes accessibility events on only while assistive technology listens, which it never does under the
// offscreen platform: what can be checked is the element the events are about.
TEST(AccessibleAnnouncer, NamesANotificationElementWithTheText) {
    AccessibleAnnouncer announcer;
    QAccessibleInterface* element = announcer.element();
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->role(), QAccessible::Notification);
    announcer.announce(QStringLiteral("Snoozed until 8 PM"), AnnouncementPriority::medium);
    EXPECT_EQ(element->text(QAccessible::Name), QStringLiteral("Snoozed until 8 PM"));
    EXPECT_EQ(QAccessible::accessibleInterface(QAccessible::uniqueId(element)), element);
}

TEST(AccessibleElement, AMarkedWidgetIsOneElementWithoutChildren) {
    QWidget element;
    new QWidget(&element);
    new QWidget(&element);
    makeAccessibleElement(&element);
    element.setAccessibleName(QStringLiteral("Swap used 1 GB. A restart helps above 4 GB."));
    QAccessibleInterface* interface = QAccessible::queryAccessibleInterface(&element);
    ASSERT_NE(interface, nullptr);
    EXPECT_EQ(interface->childCount(), 0);
    EXPECT_EQ(interface->text(QAccessible::Name), QStringLiteral("Swap used 1 GB. A restart helps above 4 GB."));

    QWidget decoration;
    hideFromAccessibility(&decoration);
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(&decoration)->state().invisible);
}

} // namespace
} // namespace tolvenmark
