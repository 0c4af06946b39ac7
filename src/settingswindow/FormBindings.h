#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QObject>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QString>
#include <QVariant>
#include <vector>

namespace tolvenmark {

// Two-way bindings of the settings controls to an observable store: the control shows the store's value and
// follows its change signal; only the user's own changes write, so showing a value never writes it back.
// `get` and `set` are the store's getter and setter, `changed` its change signal.

template <class Value> struct PickerOption {
    Value value;
    QString label;
};

// Each option's value is its item's data. A value that matches no option leaves no item current.
template <class Value, class Store, class Get, class Set, class Changed>
void bindPicker(QComboBox* picker, const std::vector<PickerOption<Value>>& options, Store& store, Get get, Set set,
                Changed changed) {
    for (const auto& option : options) {
        picker->addItem(option.label, QVariant::fromValue(option.value));
    }
    const auto show = [picker, &store, get] {
        const QSignalBlocker blocker(picker);
        const auto current = static_cast<Value>((store.*get)());
        int index = -1;
        for (int i = 0; i < picker->count(); ++i) {
            if (picker->itemData(i).template value<Value>() == current) {
                index = i;
                break;
            }
        }
        picker->setCurrentIndex(index);
    };
    show();
    QObject::connect(picker, &QComboBox::activated, picker, [picker, &store, set](int index) {
        (store.*set)(picker->itemData(index).template value<Value>());
    });
    QObject::connect(&store, changed, picker, show);
}

template <class Store, class Get, class Set, class Changed>
void bindToggle(QCheckBox* toggle, Store& store, Get get, Set set, Changed changed) {
    const auto show = [toggle, &store, get] {
        const QSignalBlocker blocker(toggle);
        toggle->setChecked((store.*get)());
    };
    show();
    QObject::connect(toggle, &QCheckBox::clicked, toggle, [&store, set](bool on) { (store.*set)(on); });
    QObject::connect(&store, changed, toggle, show);
}

// The stepper's range is the caller's. Only finished values are written (Return, leaving the field, the arrows
// and the buttons): a number half typed, such as the 1 of 16, would reach the running system as a setting.
template <class Store, class Get, class Set, class Changed>
void bindStepper(QSpinBox* stepper, Store& store, Get get, Set set, Changed changed) {
    stepper->setKeyboardTracking(false);
    const auto show = [stepper, &store, get] {
        const QSignalBlocker blocker(stepper);
        stepper->setValue((store.*get)());
    };
    show();
    QObject::connect(stepper, &QSpinBox::valueChanged, stepper, [&store, set](int value) { (store.*set)(value); });
    QObject::connect(&store, changed, stepper, show);
}

} // namespace tolvenmark
