/*
 * Presents a NotchAccessibleArea to assistive technology as a childless button. Its value text
 * comes from the area, and its single press action calls the stored callback. A factory registered
 * by each constructor maps the widget to that interface, and setValue announces changes.
 */
#include "notch/NotchAccessibleArea.h"

#include <QAccessibleWidget>

namespace tolvenmark {

namespace {

// QAccessibleWidget is an action interface already; the press runs the area's action.
class AreaInterface : public QAccessibleWidget {
public:
    explicit AreaInterface(NotchAccessibleArea* area) : QAccessibleWidget(area, QAccessible::Button) {}

    NotchAccessibleArea* area() const { return static_cast<NotchAccessibleArea*>(widget()); }

    // Reports no children, so the area's child widgets are reached only as this one button.
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text kind) const override {
        return kind == QAccessible::Value ? area()->value() : QAccessibleWidget::text(kind);
    }
    QStringList actionNames() const override { return {pressAction()}; }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
    void doAction(const QString& action) override {
        if (action == pressAction()) {
            area()->press();
        }
    }
};

QAccessibleInterface* areaFactory(const QString&, QObject* object) {
    auto* area = qobject_cast<NotchAccessibleArea*>(object);
    // Returning null for any other object lets Qt try its other factories.
    return area ? new AreaInterface(area) : nullptr;
}

} // namespace

NotchAccessibleArea::NotchAccessibleArea(QString name, QString hint, std::function<void()> press, QWidget* parent)
    : QWidget(parent), m_press(std::move(press)) {
    // Removing before installing keeps repeated constructions from stacking duplicate factory
    // entries.
    QAccessible::removeFactory(areaFactory);
    QAccessible::installFactory(areaFactory);
    setAccessibleName(name);
    setAccessibleDescription(hint);
}

void NotchAccessibleArea::setValue(QString value) {
    // An unchanged value sends no value-change event.
    if (value == m_value) {
        return;
    }
    m_value = std::move(value);
    QAccessibleValueChangeEvent event(this, m_value);
    QAccessible::updateAccessibility(&event);
}

void NotchAccessibleArea::press() const {
    // An empty callback makes the press do nothing.
    if (m_press) {
        m_press();
    }
}

} // namespace tolvenmark
