#pragma once

#include "settingswindow/SettingsTab.h"
#include "settingswindow/SettingsView.h"

#include <QObject>
#include <QString>
#include <memory>
#include <optional>

namespace tolvenmark {

class SettingsNavigation;

// Opens the settings window from anywhere in the application: the app menu, the after-restart banner's
// History link, the user starting the running application again. The window exists only while it is open:
// built from the shared objects at each opening, centred on the screen with the pointer, and dropped when it
// closes. Main thread only.
class SettingsOpener : public QObject {
    Q_OBJECT

public:
    explicit SettingsOpener(SettingsServices services, QObject* parent = nullptr);
    ~SettingsOpener() override;

    // Selects `tab` when given (the window opens on it), then shows the window in front and active, brought
    // back first when it was minimised. `startupId`: the launcher's, when the user opened the application
    // again from one; it lets the window take the focus where the window manager prevents focus stealing.
    void open(std::optional<SettingsTab> tab = std::nullopt, const std::optional<QString>& startupId = std::nullopt);

    SettingsNavigation& navigation() const { return m_services.navigation; }
    // The open window; none while closed.
    SettingsView* window() const { return m_window.get(); }

private:
    void build();
    void dropWindow();

    SettingsServices m_services;
    std::unique_ptr<SettingsView> m_window;
};

} // namespace tolvenmark
