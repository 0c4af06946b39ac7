#pragma once

#include <QString>
#include <memory>

class QAccessibleInterface;
class QObject;

namespace tolvenmark {

// How urgent an announcement is: a reminder is high, the hello, the after-restart banner and a snooze are
// medium.
enum class AnnouncementPriority { medium = 50, high = 90 };

// Tells assistive technology something the user did not move the focus to. The surfaces hold an
// `Announcer&`; tests hand them a fake that records what was said.
class Announcer {
public:
    virtual ~Announcer() = default;
    virtual void announce(const QString& text, AnnouncementPriority priority) = 0;
};

// Qt 6.4 has no announcement event, and its AT-SPI bridge drops alerts. This one names an element of role
// Notification with the text and sends NameChanged and ObjectShow for it, which the bridge passes on; a
// screen reader may or may not speak it. The text is also logged at debug level.
class AccessibleAnnouncer : public Announcer {
public:
    AccessibleAnnouncer();
    ~AccessibleAnnouncer() override;
    AccessibleAnnouncer(const AccessibleAnnouncer&) = delete;
    AccessibleAnnouncer& operator=(const AccessibleAnnouncer&) = delete;

    void announce(const QString& text, AnnouncementPriority priority) override;

    // The element that carries the announcements: its name is the last text.
    QAccessibleInterface* element() const;

private:
    struct Element;
    std::unique_ptr<QObject> m_anchor;
    Element* m_element; // owned by QAccessible's registry
    unsigned m_id;
};

} // namespace tolvenmark
