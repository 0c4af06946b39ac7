#include "services/AppMenu.h"

#include "support/Text.h"

#include <algorithm>

namespace tolvenmark {

namespace {

void run(const std::function<void()>& action) {
    if (action) {
        action();
    }
}

} // namespace

AppMenu::AppMenu(Actions actions) : m_actions(std::move(actions)) {
    const bool updates = static_cast<bool>(m_actions.checkForUpdates);
    if (updates) {
        m_items.push_back({AppMenuEntry::update, {}, {}, false});
        m_items.push_back({AppMenuEntry::leadingSeparator, {}, {}, false});
    }
    //: App menu
    m_items.push_back({AppMenuEntry::settings, localized("AppMenu", "Settings…"), settingsShortcut});
    //: App menu, reads uptime, memory and swap again
    m_items.push_back({AppMenuEntry::checkNow, localized("AppMenu", "Check Now"), {}});
    //: App menu, opens the list of past restarts
    m_items.push_back({AppMenuEntry::history, localized("AppMenu", "Restart History…"), {}});
    m_items.push_back({AppMenuEntry::separator, {}, {}});
    //: App menu, shows the first-run welcome window again
    m_items.push_back({AppMenuEntry::welcome, localized("AppMenu", "Welcome to Tolvenmark…"), {}});
    //: App menu
    m_items.push_back({AppMenuEntry::about, localized("AppMenu", "About Tolvenmark"), {}});
    if (updates) {
        //: App menu, looks for a newer version of Tolvenmark in the system's software updater
        m_items.push_back({AppMenuEntry::checkForUpdates, localized("AppMenu", "Check for Updates…"), {}});
    }
    //: App menu, opens a new mail to Tolvenmark's support
    m_items.push_back({AppMenuEntry::feedback, localized("AppMenu", "Send Feedback…"), {}});
    m_items.push_back({AppMenuEntry::quitSeparator, {}, {}});
    //: App menu
    m_items.push_back({AppMenuEntry::quit, localized("AppMenu", "Quit Tolvenmark"), quitShortcut});
    refresh();
}

const AppMenuItem* AppMenu::item(AppMenuEntry entry) const {
    const auto found = std::ranges::find(m_items, entry, &AppMenuItem::entry);
    return found == m_items.end() ? nullptr : &*found;
}

AppMenuItem* AppMenu::find(AppMenuEntry entry) {
    const auto found = std::ranges::find(m_items, entry, &AppMenuItem::entry);
    return found == m_items.end() ? nullptr : &*found;
}

void AppMenu::refresh() {
    const bool canCheck = !m_actions.canCheckForUpdates || m_actions.canCheckForUpdates();
    if (AppMenuItem* check = find(AppMenuEntry::checkForUpdates)) {
        check->visible = canCheck;
    }
    const std::optional<QString> waiting = m_actions.waitingUpdate ? m_actions.waitingUpdate() : std::nullopt;
    AppMenuItem* update = find(AppMenuEntry::update);
    if (update) {
        update->visible = canCheck && waiting.has_value();
        //: App menu, shows the update found on its own; the argument is its version, like 1.0.1
        update->title = localized("AppMenu", "Update to %1…").arg(waiting.value_or(QString()));
    }
    if (AppMenuItem* separator = find(AppMenuEntry::leadingSeparator)) {
        separator->visible = update && update->visible;
    }
}

void AppMenu::choose(AppMenuEntry entry) {
    switch (entry) {
    case AppMenuEntry::update:
    case AppMenuEntry::checkForUpdates:
        run(m_actions.checkForUpdates);
        break;
    case AppMenuEntry::settings:
        run(m_actions.openSettings);
        break;
    case AppMenuEntry::checkNow:
        run(m_actions.checkNow);
        break;
    case AppMenuEntry::history:
        run(m_actions.showHistory);
        break;
    case AppMenuEntry::welcome:
        run(m_actions.showWelcome);
        break;
    case AppMenuEntry::about:
        run(m_actions.showAbout);
        break;
    case AppMenuEntry::feedback:
        run(m_actions.sendFeedback);
        break;
    case AppMenuEntry::quit:
        run(m_actions.quit);
        break;
    case AppMenuEntry::leadingSeparator:
    case AppMenuEntry::separator:
    case AppMenuEntry::quitSeparator:
        break;
    }
}

} // namespace tolvenmark
