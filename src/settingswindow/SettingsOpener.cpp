#include "settingswindow/SettingsOpener.h"

#include "settingswindow/SettingsNavigation.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace tolvenmark {

SettingsOpener::SettingsOpener(SettingsServices services, QObject* parent)
    : QObject(parent), m_services(std::move(services)) {}

SettingsOpener::~SettingsOpener() = default;

void SettingsOpener::open(std::optional<SettingsTab> tab) {
    if (tab) {
        m_services.navigation.setTab(*tab);
    }
    if (!m_window) {
        build();
    }
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void SettingsOpener::build() {
    m_window = std::make_unique<SettingsView>(m_services);
    connect(m_window.get(), &SettingsView::settingsRequested, this, [this] { open(); });
    connect(m_window.get(), &SettingsView::closed, this, &SettingsOpener::dropWindow);
    // Where the user looks, not where the window manager would drop it.
    const QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen) {
        screen = QGuiApplication::primaryScreen();
    }
    if (screen) {
        m_window->move(screen->availableGeometry().center() - m_window->rect().center());
    }
}

void SettingsOpener::dropWindow() {
    // Inside the window's own close: it goes once that is over.
    if (m_window) {
        m_window.release()->deleteLater();
    }
}

} // namespace tolvenmark
