#pragma once

#include <QByteArray>
#include <optional>

namespace tolvenmark::testing {

// Sets one environment variable of this process (TZ, HOME, ...) while it lives, and puts back what was
// there, or unsets it again.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const QByteArray& value);
    ~ScopedEnvironment();

    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

    void set(const QByteArray& value);

private:
    const char* m_name;
    std::optional<QByteArray> m_saved;
};

} // namespace tolvenmark::testing
