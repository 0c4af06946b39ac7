/*
 * Announces text to assistive technology through a never-shown element registered with
 * QAccessible. The constructor creates an anchor QObject, wraps it in an Element and registers
 * that element, keeping the returned id. Each announce stores the text as the element's name, then
 * sends NameChanged followed by ObjectShow for it. The destructor unregisters the element by that
 * id, and the anchor is freed afterwards with the unique_ptr.
 */
#include "panel/kit/Announcer.h"

#include "platform/desktop/AccessibilityLog.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QObject>

namespace tolvenmark {

// A detached element under the application: it is never shown, only named and announced.
struct AccessibleAnnouncer::Element : QAccessibleInterface {
    // The anchor stays owned by the announcer; the element only points to it.
    explicit Element(QObject* anchor) : anchor(anchor) {}

    bool isValid() const override { return anchor != nullptr; }
    QObject* object() const override { return anchor; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    // Parented to the application's interface, so the element sits under the application without
    // belonging to any window.
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(QCoreApplication::instance());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    // Only the name carries text; every other text kind is empty.
    QString text(QAccessible::Text kind) const override { return kind == QAccessible::Name ? name : QString(); }
    // Writes from assistive technology are ignored, so the name changes only through announce.
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override { return {}; }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.invisible = true;
        return state;
    }

    QObject* anchor;
    QString name;
};

// Members initialise in declaration order: the anchor exists before the element wraps it, and the
// element exists before it is registered.
AccessibleAnnouncer::AccessibleAnnouncer()
    : m_anchor(std::make_unique<QObject>()), m_element(new Element(m_anchor.get())),
      m_id(QAccessible::registerAccessibleInterface(m_element)) {}

// Unregistering deletes the element, since the registry owns it; the anchor is destroyed
// afterwards.
AccessibleAnnouncer::~AccessibleAnnouncer() {
    QAccessible::deleteAccessibleInterface(m_id);
}

// The priority only reaches the log; both priorities send the same events.
void AccessibleAnnouncer::announce(const QString& text, AnnouncementPriority priority) {
    qCDebug(logAccessibility, "Announcing (priority %d): %s", static_cast<int>(priority), qUtf8Printable(text));
    // The name is set before either event, so a reader that fetches the name on NameChanged or
    // ObjectShow gets the new text.
    m_element->name = text;
    QAccessibleEvent nameChanged(m_element, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&nameChanged);
    QAccessibleEvent shown(m_element, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

QAccessibleInterface* AccessibleAnnouncer::element() const {
    return m_element;
}

} // namespace tolvenmark
