/*
 * Wraps a timerfd on CLOCK_BOOTTIME and watches it with a QSocketNotifier that is enabled only
 * while the timer is armed. When the descriptor becomes readable, the timer has expired; reading
 * it clears the expiry, and fired is emitted. If the descriptor could not be created, start
 * returns false and stop does nothing.
 */
#include "support/BootClockTimer.h"

#include <QSocketNotifier>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sys/timerfd.h>
#include <unistd.h>

namespace tolvenmark {

BootClockTimer::BootClockTimer(QObject* parent) : QObject(parent) {
    // Non-blocking, so the read in onReadable returns at once instead of waiting if nothing is
    // pending.
    m_fd = timerfd_create(CLOCK_BOOTTIME, TFD_CLOEXEC | TFD_NONBLOCK);
    if (m_fd >= 0) {
        m_notifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
        // Stays disabled until start arms the timer.
        m_notifier->setEnabled(false);
        connect(m_notifier.get(), &QSocketNotifier::activated, this, &BootClockTimer::onReadable);
    }
}

BootClockTimer::~BootClockTimer() {
    // The notifier goes before the descriptor is closed, so it never watches a closed descriptor.
    m_notifier.reset();
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

bool BootClockTimer::start(double seconds) {
    if (m_fd < 0) {
        return false;
    }
    // A zero it_value disarms the timer, so the shortest delay is one nanosecond.
    const double clamped = std::isfinite(seconds) ? std::clamp(seconds, 1e-9, 1e9) : 1e9;
    itimerspec spec{};
    spec.it_value.tv_sec = static_cast<time_t>(clamped);
    spec.it_value.tv_nsec = static_cast<long>((clamped - std::floor(clamped)) * 1e9);
    // Floating-point rounding can turn 1e-9 seconds into 0 nanoseconds, which would disarm the
    // timer.
    if (spec.it_value.tv_sec == 0 && spec.it_value.tv_nsec == 0) {
        spec.it_value.tv_nsec = 1;
    }
    // Flags 0 make the delay relative to now; arming again replaces any earlier expiry.
    if (timerfd_settime(m_fd, 0, &spec, nullptr) != 0) {
        return false;
    }
    m_active = true;
    m_notifier->setEnabled(true);
    return true;
}

void BootClockTimer::stop() {
    if (m_fd < 0) {
        return;
    }
    itimerspec spec{};
    timerfd_settime(m_fd, 0, &spec, nullptr);
    m_active = false;
    m_notifier->setEnabled(false);
}

void BootClockTimer::onReadable() {
    std::uint64_t expirations = 0;
    // The read resets the expiration count; a failed or short read leaves the timer treated as
    // still armed.
    if (::read(m_fd, &expirations, sizeof expirations) != sizeof expirations) {
        return;
    }
    m_active = false;
    m_notifier->setEnabled(false);
    Q_EMIT fired();
}

} // namespace tolvenmark
