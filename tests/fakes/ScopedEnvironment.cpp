/*
 * Sets one environment variable for the object's lifetime, then restores the earlier value or
 * unsets it.
 */
#include "fakes/ScopedEnvironment.h"

#include <QtGlobal>

namespace tolvenmark::testing {

ScopedEnvironment::ScopedEnvironment(const char* name, const QByteArray& value) : m_name(name) {
    // Remembers a set-but-empty value apart from an unset variable, so the destructor restores an
    // empty value rather than unsetting it.
    if (qEnvironmentVariableIsSet(name)) {
        m_saved = qgetenv(name);
    }
    set(value);
}

ScopedEnvironment::~ScopedEnvironment() {
    if (m_saved) {
        qputenv(m_name, *m_saved);
    } else {
        qunsetenv(m_name);
    }
}

void ScopedEnvironment::set(const QByteArray& value) {
    qputenv(m_name, value);
}

} // namespace tolvenmark::testing
