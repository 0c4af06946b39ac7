#pragma once

#include "notch/NotchClock.h"

#include <functional>
#include <memory>
#include <optional>

namespace tolvenmark {

// Turns "the pointer is over the shape" into the intent to expand or collapse: the notch opens only after the
// pointer rested on it for `expandDelay` and closes only after it was away for `collapseGrace`. At most one
// change is pending. While held (the app menu is open) nothing is scheduled and the intent stays. Main
// thread only.
class NotchHover {
public:
    using Seconds = std::function<double()>;

    NotchHover(Seconds expandDelay, Seconds collapseGrace, NotchSchedule schedule = {});
    ~NotchHover();
    NotchHover(const NotchHover&) = delete;
    NotchHover& operator=(const NotchHover&) = delete;

    // Told the new intent after every change.
    std::function<void(bool)> onChange;

    bool isExpanded() const { return m_isExpanded; }
    bool isPointerInside() const { return m_isPointerInside; }
    bool isHeld() const { return m_isHeld; }
    bool hasPending() const { return m_cancelPending.has_value(); }

    // A different value re-evaluates; the same value does nothing, not even a cancellation.
    void setPointerInside(bool inside);
    void setHeld(bool held);

    // Forces the intent now (a click, Escape, an action, the screen reader's open action).
    void setExpanded(bool expanded);

private:
    void evaluate();
    void cancelPending();
    void settle(bool expanded);

    NotchClockContext m_context;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    bool m_isExpanded = false;
    Seconds m_expandDelay;
    Seconds m_collapseGrace;
    NotchSchedule m_schedule;
    bool m_isPointerInside = false;
    std::optional<TaskHandle> m_cancelPending;
    bool m_isHeld = false;
};

} // namespace tolvenmark
