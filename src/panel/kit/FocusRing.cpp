#include "panel/kit/FocusRing.h"

namespace tolvenmark {

void FocusRing::focusIn(Qt::FocusReason reason) {
    switch (reason) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
        m_shows = true;
        break;
    case Qt::ActiveWindowFocusReason:
        // As it was before the window lost activation, or as asked while the window was not active.
        m_shows = m_shows || m_requested;
        break;
    default:
        m_shows = m_requested;
        break;
    }
    m_requested = false;
}

void FocusRing::focusOut(Qt::FocusReason reason) {
    if (reason != Qt::ActiveWindowFocusReason) {
        m_shows = false;
        m_requested = false;
    }
}

} // namespace tolvenmark
