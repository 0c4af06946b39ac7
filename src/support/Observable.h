#pragma once

#include <utility>

namespace tolvenmark {

// Setter helpers for observable properties: `assignIfChanged` stores and notifies only when the value
// differs; `assignAndNotify` always notifies (histories and records that notify at every write).
//   void Monitor::setLevel(HealthLevel l) { assignIfChanged(m_level, l, this, &Monitor::levelChanged); }
template <class T, class U, class Object, class Signal>
bool assignIfChanged(T& member, U&& value, Object* object, Signal signal) {
    if (member == value) {
        return false;
    }
    member = std::forward<U>(value);
    (object->*signal)();
    return true;
}

template <class T, class U, class Object, class Signal>
void assignAndNotify(T& member, U&& value, Object* object, Signal signal) {
    member = std::forward<U>(value);
    (object->*signal)();
}

} // namespace tolvenmark
