/*
 * Maps each settings tab to a fixed ASCII name and to a title translated in the SettingsView
 * context.
 */
#include "settingswindow/SettingsTab.h"

#include "support/Text.h"

namespace tolvenmark {

std::string_view name(SettingsTab tab) {
    switch (tab) {
    case SettingsTab::general:
        return "general";
    case SettingsTab::reminders:
        return "reminders";
    case SettingsTab::history:
        return "history";
    }
    // Reached only for a value outside the enum, such as one cast from an out-of-range integer.
    return "unknown";
}

QString title(SettingsTab tab) {
    switch (tab) {
    case SettingsTab::general:
        //: Settings window tab
        return localized("SettingsView", "General");
    case SettingsTab::reminders:
        //: Settings window tab
        return localized("SettingsView", "Reminders");
    case SettingsTab::history:
        //: Settings window tab
        return localized("SettingsView", "History");
    }
    // An out-of-range value gets an empty title.
    return {};
}

} // namespace tolvenmark
