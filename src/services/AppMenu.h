#pragma once

#include "services/AboutBox.h"
#include "services/FeedbackMail.h"

#include <QCoreApplication>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace tolvenmark {

enum class AppMenuEntry {
    update, // "Update to 1.0.1…": an update found on its own waits
    leadingSeparator,
    settings,
    checkNow,
    history,
    separator,
    welcome,
    about,
    checkForUpdates,
    feedback,
    quitSeparator,
    quit,
};

struct AppMenuItem {
    AppMenuEntry entry;
    QString title;    // empty for a separator
    QString shortcut; // portable key-sequence text ("Ctrl+,"); empty for none
    bool visible = true;

    bool isSeparator() const {
        return entry == AppMenuEntry::leadingSeparator || entry == AppMenuEntry::separator ||
               entry == AppMenuEntry::quitSeparator;
    }
};

// The application's commands as a plain model: its items in order, refreshed before each display, each calling
// an action that its owner hands in. AppMenuAdapter shows it as a QMenu. Main thread only.
class AppMenu {
public:
    // The keys the menu shows beside Settings… and Quit, which the settings window answers too.
    static inline const QString settingsShortcut = QStringLiteral("Ctrl+,");
    static inline const QString quitShortcut = QStringLiteral("Ctrl+Q");

    struct Actions {
        std::function<void()> openSettings;
        std::function<void()> checkNow;
        std::function<void()> showHistory;
        std::function<void()> showWelcome;
        std::function<void()> showAbout = showAboutBox;
        std::function<void()> sendFeedback = [] { openFeedbackMail(); };
        // Empty: the menu has no update items at all.
        std::function<void()> checkForUpdates;
        // Whether a check can be carried out now (an updater to open); while it cannot, both update items hide.
        std::function<bool()> canCheckForUpdates = [] { return true; };
        // The version of an update that waits to be installed.
        std::function<std::optional<QString>()> waitingUpdate = [] { return std::optional<QString>(); };
        std::function<void()> quit = [] { QCoreApplication::quit(); };
    };

    explicit AppMenu(Actions actions);

    const std::vector<AppMenuItem>& items() const { return m_items; }
    // None when the menu has no such item.
    const AppMenuItem* item(AppMenuEntry entry) const;

    // Before each display: shows the update item with the waiting version, or hides it and its separator so
    // that the menu never begins with a separator; hides both update items while no check can be carried out.
    void refresh();

    // Runs the item's action. Both update items ask for a check; without checkForUpdates nothing happens.
    void choose(AppMenuEntry entry);

private:
    AppMenuItem* find(AppMenuEntry entry);

    Actions m_actions;
    std::vector<AppMenuItem> m_items;
};

} // namespace tolvenmark
