#pragma once

#include "notch/NotchClock.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace tolvenmark {

// One presentation slot of one kind of item on one surface (reminders, the hello, the after-restart
// banner): shows an item when the surface may interrupt, else holds it; counts a shown item down and takes
// it away when its time is up; stops counting while the pointer rests on the surface; offers the held item
// again at a re-check. The owner answers whether it may interrupt and hears every change of the shown item.
// Main thread only.
template <class Item> class NotchReminder {
public:
    using Seconds = std::function<double()>;

    // `duration`: how long a newly shown item stays; `afterHover`: the least it stays once the pointer left.
    NotchReminder(Seconds duration, Seconds afterHover, NotchNow now = {}, NotchSchedule schedule = {})
        : m_duration(std::move(duration)), m_afterHover(std::move(afterHover)),
          m_now(now ? std::move(now) : NotchNow(notchNow)),
          m_schedule(schedule ? std::move(schedule) : notchSchedule(m_context.get())) {}
    ~NotchReminder() { stopCountdown(); }
    NotchReminder(const NotchReminder&) = delete;
    NotchReminder& operator=(const NotchReminder&) = delete;

    // Told the new shown item (or none) after every show, dismissal and expiry.
    std::function<void(const std::optional<Item>&)> onChange;
    // Asked at each show and re-check whether the surface may interrupt the user now.
    std::function<bool()> canInterrupt = [] { return true; };

    const std::optional<Item>& current() const { return m_current; }
    const std::optional<Item>& held() const { return m_held; }
    bool isPointerInside() const { return m_isPointerInside; }
    double remaining() const { return m_remaining; }
    bool isCountingDown() const { return m_countdownStartedAt.has_value(); }

    // The owner drops a held item that is no longer wanted; a shown one stays.
    void clearHeld() { m_held.reset(); }

    // Shows the item now, replacing a shown one, or holds it in place of an older held one.
    void show(Item item) {
        if (!canInterrupt()) {
            m_held = std::move(item);
            return;
        }
        m_held.reset();
        m_current = std::move(item);
        m_remaining = m_duration();
        stopCountdown();
        if (!m_isPointerInside) {
            startCountdown();
        }
        report();
    }

    // Takes the shown item away; a held one stays.
    void dismiss() {
        if (!m_current) {
            return;
        }
        stopCountdown();
        m_current.reset();
        report();
    }

    // After the circumstances changed: the held item comes if it may, a shown one that may not stay goes
    // back to being held.
    void recheck() {
        if (!m_held && !m_current) {
            return;
        }
        if (canInterrupt()) {
            if (m_held) {
                show(*std::exchange(m_held, std::nullopt));
            }
            return;
        }
        if (!m_current) {
            return;
        }
        Item shown = *m_current;
        dismiss();
        m_held = std::move(shown);
    }

    void setPointerInside(bool inside) {
        if (inside == m_isPointerInside) {
            return;
        }
        m_isPointerInside = inside;
        if (!m_current) {
            return;
        }
        if (inside) {
            if (!m_countdownStartedAt) {
                return;
            }
            m_remaining = std::max(0.0, m_remaining - (m_now() - *m_countdownStartedAt));
            stopCountdown();
        } else {
            m_remaining = std::max(m_remaining, m_afterHover());
            startCountdown();
        }
    }

private:
    void startCountdown() {
        if (m_cancelCountdown) {
            m_cancelCountdown->cancel();
        }
        m_countdownStartedAt = m_now();
        m_cancelCountdown = m_schedule(m_remaining, [this, alive = std::weak_ptr<int>(m_alive)] {
            if (alive.lock()) {
                dismiss();
            }
        });
    }

    void stopCountdown() {
        if (m_cancelCountdown) {
            m_cancelCountdown->cancel();
        }
        m_cancelCountdown.reset();
        m_countdownStartedAt.reset();
    }

    void report() {
        if (onChange) {
            onChange(m_current);
        }
    }

    NotchClockContext m_context; // before the schedule that may bind to it
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    std::optional<Item> m_current;
    std::optional<Item> m_held;
    Seconds m_duration;
    Seconds m_afterHover;
    NotchNow m_now;
    NotchSchedule m_schedule;
    bool m_isPointerInside = false;
    double m_remaining = 0;
    std::optional<double> m_countdownStartedAt;
    std::optional<TaskHandle> m_cancelCountdown;
};

} // namespace tolvenmark
