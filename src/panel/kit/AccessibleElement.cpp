/*
 * Builds one accessibility interface for widgets marked through dynamic properties, so that a
 * widget reads as a single element and only chosen direct children stay reachable beneath it. The
 * marking functions install elementFactory and set a property on the widget. Qt then asks the
 * factory for an interface, and the factory answers only for widgets that carry the hidden or the
 * role property. CombinedElement keeps the widget's own name and actions but replaces its child
 * list with the kept children, or with none while hidden. A widget must be marked before its
 * interface is first asked for, since the factory is consulted then.
 */
#include "panel/kit/AccessibleElement.h"

#include <QAccessibleWidget>
#include <QWidget>

namespace tolvenmark {

namespace {

// Stored as an int so the role survives the round trip through QVariant; elementFactory casts it
// back.
constexpr const char* roleProperty = "tolvenmarkAccessibleRole";
constexpr const char* hiddenProperty = "tolvenmarkAccessibilityHidden";
constexpr const char* keptProperty = "tolvenmarkAccessibleChild";

// The hidden flag is fixed when the interface is built, so it reflects the widget's properties at
// the moment Qt first asked for it.
class CombinedElement : public QAccessibleWidget {
public:
    CombinedElement(QWidget* widget, QAccessible::Role role, bool hidden)
        : QAccessibleWidget(widget, role), m_hidden(hidden) {}

    // Each child call rebuilds the list, so a kept flag set later, or a child added later, shows
    // up on the next query.
    int childCount() const override { return static_cast<int>(kept().size()); }
    QAccessibleInterface* child(int index) const override {
        const QList<QWidget*> children = kept();
        return index >= 0 && index < children.size() ? QAccessible::queryAccessibleInterface(children.at(index))
                                                     : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        // A child that is not one of the kept widgets, including one whose object is not a widget,
        // gives -1.
        return child ? static_cast<int>(kept().indexOf(qobject_cast<QWidget*>(child->object()))) : -1;
    }
    // The first kept child in list order whose rectangle holds the point wins, so overlapping kept
    // children resolve to the earlier one.
    QAccessibleInterface* childAt(int x, int y) const override {
        for (QWidget* child : kept()) {
            QAccessibleInterface* interface = QAccessible::queryAccessibleInterface(child);
            if (interface && interface->rect().contains(x, y)) {
                return interface;
            }
        }
        return nullptr;
    }
    // A hidden element is reported invisible on top of the widget's usual state, and it also has
    // no children.
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        if (m_hidden) {
            state.invisible = true;
        }
        return state;
    }

private:
    // Only direct, non-window children carrying the kept flag count; grandchildren are never
    // reached, even when flagged.
    QList<QWidget*> kept() const {
        QList<QWidget*> children;
        if (m_hidden) {
            return children;
        }
        for (QWidget* child : widget()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (!child->isWindow() && child->property(keptProperty).toBool()) {
                children.append(child);
            }
        }
        return children;
    }

    bool m_hidden;
};

// Returning null leaves Qt to build its usual interface, so unmarked widgets are untouched.
QAccessibleInterface* elementFactory(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr) {
        return nullptr;
    }
    // Hidden is checked first, so a widget both marked and hidden reads as hidden with no role.
    if (widget->property(hiddenProperty).toBool()) {
        return new CombinedElement(widget, QAccessible::NoRole, true);
    }
    const QVariant role = widget->property(roleProperty);
    if (!role.isValid()) {
        return nullptr;
    }
    return new CombinedElement(widget, static_cast<QAccessible::Role>(role.toInt()), false);
}

} // namespace

namespace {

// The factory must be in place before a marked widget's interface is first asked for, hence at marking
// time; removing it first keeps it in Qt's list once.
void installFactory() {
    QAccessible::removeFactory(elementFactory);
    QAccessible::installFactory(elementFactory);
}

} // namespace

void makeAccessibleElement(QWidget* widget, QAccessible::Role role) {
    installFactory();
    widget->setProperty(roleProperty, static_cast<int>(role));
}

void keepAccessibleChild(QWidget* child) {
    child->setProperty(keptProperty, true);
}

void hideFromAccessibility(QWidget* widget) {
    installFactory();
    widget->setProperty(hiddenProperty, true);
}

} // namespace tolvenmark
