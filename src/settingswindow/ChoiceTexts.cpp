#include "settingswindow/ChoiceTexts.h"

#include "support/Text.h"

namespace tolvenmark {

QString appearanceTitle(AppearanceMode appearance) {
    switch (appearance) {
    case AppearanceMode::automatic:
        //: Settings tile: the place Tolvenmark picks for itself
        return localized("GeneralSettings", "Automatic");
    case AppearanceMode::pill:
        //: Settings tile
        return localized("GeneralSettings", "Floating pill");
    case AppearanceMode::menuBar:
        //: Settings tile: an icon in the desktop's tray (the panel's status area)
        return localized("GeneralSettings", "Tray icon");
    }
    return {};
}

QString appearanceDescription(AppearanceMode appearance) {
    switch (appearance) {
    case AppearanceMode::automatic:
        //: Settings: what the Automatic appearance does
        return localized("GeneralSettings",
                         "Tolvenmark picks the place: on this computer, a small pill at the top of the screen.");
    case AppearanceMode::pill:
        //: Settings: what the pill appearance does
        return localized("GeneralSettings", "A small pill at the top of the main display.");
    case AppearanceMode::menuBar:
        //: Settings: what the tray icon appearance does
        return localized("GeneralSettings", "An icon in the tray, for when the pill would be in the way.");
    }
    return {};
}

QString reminderStyleTitle(ReminderStyle style) {
    switch (style) {
    case ReminderStyle::banner:
        //: Settings tile
        return localized("ReminderSettings", "Banner");
    case ReminderStyle::panel:
        //: Settings tile
        return localized("ReminderSettings", "Panel");
    case ReminderStyle::glance:
        //: Settings tile
        return localized("ReminderSettings", "Glance");
    }
    return {};
}

QString reminderStyleDescription(ReminderStyle style) {
    switch (style) {
    case ReminderStyle::banner:
        //: Settings: what the banner reminder style does
        return localized("ReminderSettings",
                         "The pill drops down into a short banner with the message and its buttons.");
    case ReminderStyle::panel:
        //: Settings: what the panel reminder style does
        return localized("ReminderSettings",
                         "The pill opens into the full panel, with the message above the readings.");
    case ReminderStyle::glance:
        //: Settings: what the glance reminder style does
        return localized("ReminderSettings",
                         "The pill widens to show a one-line summary. Rest the pointer on it to open it.");
    }
    return {};
}

QString pressureThresholdTitle(PressureThreshold threshold) {
    switch (threshold) {
    case PressureThreshold::warning:
        //: Settings option of "Memory pressure that counts"
        return localized("ReminderSettings", "Yellow or red");
    case PressureThreshold::critical:
        //: Settings option of "Memory pressure that counts"
        return localized("ReminderSettings", "Red only");
    }
    return {};
}

} // namespace tolvenmark
