#include "settingswindow/ChoiceTexts.h"

#include "support/Text.h"

namespace tolvenmark {

QString appearanceTitle(AppearanceMode appearance) {
    switch (appearance) {
    case AppearanceMode::automatic:
        //: Settings tile
        return localized("GeneralSettings", "In the notch");
    case AppearanceMode::pill:
        //: Settings tile
        return localized("GeneralSettings", "Floating pill");
    case AppearanceMode::menuBar:
        //: Settings tile
        return localized("GeneralSettings", "Menu bar");
    }
    return {};
}

QString appearanceDescription(AppearanceMode appearance) {
    switch (appearance) {
    case AppearanceMode::automatic:
        //: Settings: what the Automatic appearance does
        return localized("GeneralSettings",
                         "In the notch on a Mac that has one, or as a small pill at the top of the screen.");
    case AppearanceMode::pill:
        //: Settings: what the pill appearance does
        return localized("GeneralSettings", "A small pill at the top of the main display, even on a Mac with a notch.");
    case AppearanceMode::menuBar:
        //: Settings: what the menu bar appearance does
        return localized("GeneralSettings",
                         "An icon in the menu bar, for when another app already lives in your notch.");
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
                         "The notch drops down into a short banner with the message and its buttons.");
    case ReminderStyle::panel:
        //: Settings: what the panel reminder style does
        return localized("ReminderSettings",
                         "The notch opens into the full panel, with the message above the readings.");
    case ReminderStyle::glance:
        //: Settings: what the glance reminder style does
        return localized("ReminderSettings",
                         "The notch widens to show a one-line summary. Rest the pointer on it to open it.");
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
