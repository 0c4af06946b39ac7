/*
 * Tests the accessibility helpers. An AccessibleAnnouncer holds a notification element whose name
 * becomes the announced text. makeAccessibleElement collapses a widget and its children into one
 * element, and hideFromAccessibility marks a widget invisible. keepAccessibleChild leaves a single
 * child reachable, with its index, parent link and hit testing.
 */
#include "panel/kit/AccessibleElement.h"
#include "panel/kit/Announcer.h"

#include <QAccessible>
#include <QPushButton>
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
    // The element is registered, so its unique id resolves back to the same interface.
    EXPECT_EQ(QAccessible::accessibleInterface(QAccessible::uniqueId(element)), element);
}

TEST(AccessibleElement, AMarkedWidgetIsOneElementWithoutChildren) {
    QWidget element;
    // Two plain children exist, yet the marked widget reports none.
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

TEST(AccessibleElement, AKeptChildStaysReachableWithItsOwnNameAndAction) {
    QWidget element;
    element.resize(200, 40);
    // The plain child is dropped and only the kept link remains, so the child count is 1 and index
    // 1 is null.
    new QWidget(&element);
    auto* link = new QPushButton(QStringLiteral("Read more"), &element);
    link->setGeometry(100, 0, 100, 40);
    link->setAccessibleDescription(QStringLiteral("Opens the write-up in your browser"));
    makeAccessibleElement(&element);
    keepAccessibleChild(link);
    element.setAccessibleName(QStringLiteral("Awake 45 days"));
    // Shown, so that mapToGlobal and childAt work with real on-screen geometry.
    element.show();

    QAccessibleInterface* interface = QAccessible::queryAccessibleInterface(&element);
    ASSERT_EQ(interface->childCount(), 1);
    QAccessibleInterface* child = interface->child(0);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->object(), link);
    EXPECT_EQ(interface->indexOfChild(child), 0);
    EXPECT_EQ(child->parent(), interface);
    EXPECT_EQ(interface->child(1), nullptr);
    EXPECT_EQ(child->text(QAccessible::Description), QStringLiteral("Opens the write-up in your browser"));
    // A point inside the link hits the kept child, while a point in the element's own area hits no
    // child.
    EXPECT_EQ(interface->childAt(link->mapToGlobal(QPoint(5, 5)).x(), link->mapToGlobal(QPoint(5, 5)).y()), child);
    EXPECT_EQ(interface->childAt(element.mapToGlobal(QPoint(5, 5)).x(), element.mapToGlobal(QPoint(5, 5)).y()),
              nullptr);
}

} // namespace
} // namespace tolvenmark
