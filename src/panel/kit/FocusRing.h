#pragma once

#include <Qt>

namespace tolvenmark {

// Whether a control draws its focus ring: only for focus the keyboard moved there (Tab, Backtab, a shortcut)
// or that the view handed it on purpose (`request`). A click, or focus the window gives its first control
// when it becomes active, shows none; the window losing and regaining activation keeps what was shown.
class FocusRing {
public:
    bool shows() const { return m_shows; }
    // Before handing focus on purpose: the next focus-in shows the ring.
    void request() { m_requested = true; }
    void focusIn(Qt::FocusReason reason);
    void focusOut(Qt::FocusReason reason);

private:
    bool m_shows = false;
    bool m_requested = false;
};

} // namespace tolvenmark
