#pragma once

#include <QByteArray>
#include <optional>

namespace tolvenmark::testing {

// Sets the system's time zone for this process (TZ) while it lives, and puts back what was there.
class SystemTimeZone {
public:
    explicit SystemTimeZone(const QByteArray& ianaId);
    ~SystemTimeZone();

    SystemTimeZone(const SystemTimeZone&) = delete;
    SystemTimeZone& operator=(const SystemTimeZone&) = delete;

    void set(const QByteArray& ianaId);

private:
    std::optional<QByteArray> m_saved;
};

} // namespace tolvenmark::testing
