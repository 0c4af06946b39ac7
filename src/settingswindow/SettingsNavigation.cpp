/*
 * Records the shared tab through assignIfChanged, which is handed tabChanged as the signal to
 * emit.
 */
#include "settingswindow/SettingsNavigation.h"

#include "support/Observable.h"

namespace tolvenmark {

void SettingsNavigation::setTab(SettingsTab tab) {
    assignIfChanged(m_tab, tab, this, &SettingsNavigation::tabChanged);
}

} // namespace tolvenmark
