#include "settingswindow/SettingsOpener.h"

#include "platform/x11/StartupNotification.h"
#include "settingswindow/SettingsNavigation.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <cstdint>

namespace tolvenmark {

namespace {

// In front and active, from wherever the window is: minimised, behind other windows, or in front already.
void bringForward(QWidget& window, const std::optional<QString>& startupId) {
    if (startupId && !window.isVisible()) {
        // A window the window manager maps as the launch's own is placed and focused as such; told after it
        // mapped, it may already have been held back.
        tagForLaunch(static_cast<std::uint32_t>(window.winId()), startupId->toStdString());
    }
    if (window.isMinimized()) {
        // Minimised, the window is unmapped, and the toolkit holds an activation back until it maps again.
        window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    }
    window.show();
    window.raise();
    if (startupId && activateForLaunch(static_cast<std::uint32_t>(window.winId()), startupId->toStdString())) {
        return;
    }
    window.activateWindow();
}

} // namespace

SettingsOpener::SettingsOpener(SettingsServices services, QObject* parent)
    : QObject(parent), m_services(std::move(services)) {}

SettingsOpener::~SettingsOpener() = default;

void SettingsOpener::open(std::optional<SettingsTab> tab, const std::optional<QString>& startupId) {
    if (tab) {
        m_services.navigation.setTab(*tab);
    }
    if (!m_window) {
        build();
    }
    bringForward(*m_window, startupId);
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
