#include "settingswindow/SettingsOpener.h"

#include "settingswindow/SettingsNavigation.h"

namespace tolvenmark {

SettingsOpener::SettingsOpener(SettingsServices services, QObject* parent)
    : QObject(parent), m_services(std::move(services)) {}

SettingsOpener::~SettingsOpener() = default;

void SettingsOpener::open(std::optional<SettingsTab> tab) {
    if (tab) {
        m_services.navigation.setTab(*tab);
    }
    if (!m_window) {
        m_window = std::make_unique<SettingsView>(m_services);
    }
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

} // namespace tolvenmark
