/*
 * Overrides TZ while the object lives: the constructor saves any existing value, set() may change
 * it again, and the destructor restores or unsets it.
 */
#include "fakes/SystemTimeZone.h"

#include <QtGlobal>

namespace tolvenmark::testing {

SystemTimeZone::SystemTimeZone(const QByteArray& ianaId) {
    if (qEnvironmentVariableIsSet("TZ")) {
        m_saved = qgetenv("TZ");
    }
    set(ianaId);
}

SystemTimeZone::~SystemTimeZone() {
    if (m_saved) {
        qputenv("TZ", *m_saved);
    } else {
        qunsetenv("TZ");
    }
}

void SystemTimeZone::set(const QByteArray& ianaId) {
    qputenv("TZ", ianaId);
}

} // namespace tolvenmark::testing
