#pragma once

#include "settingswindow/SettingsTab.h"

#include <QObject>

namespace tolvenmark {

// The settings window's tab, shared by everything that opens the window on a tab. It outlives the window, so
// the window reopens where the user left it. Main thread only.
class SettingsNavigation : public QObject {
    Q_OBJECT

public:
    explicit SettingsNavigation(QObject* parent = nullptr) : QObject(parent) {}

    SettingsTab tab() const { return m_tab; }
    // Notifies only on a change.
    void setTab(SettingsTab tab);

Q_SIGNALS:
    void tabChanged();

private:
    SettingsTab m_tab = SettingsTab::general;
};

} // namespace tolvenmark
