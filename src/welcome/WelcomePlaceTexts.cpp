#include "welcome/WelcomePlaceTexts.h"

#include "support/Text.h"

namespace tolvenmark {

QString welcomeHeadline(WelcomePlace place) {
    switch (place) {
    case WelcomePlace::notch: // no screen here has a notch: the pill is where it lives
    case WelcomePlace::pill:
        //: Welcome window headline, for the floating pill
        return localized("WelcomePlace", "Tolvenmark lives at the top of your screen");
    case WelcomePlace::menuBar:
        //: Welcome window headline, when it lives as an icon in the desktop's tray (the panel's status area)
        return localized("WelcomePlace", "Tolvenmark lives in your tray");
    }
    return {};
}

QString welcomeSubheadline(WelcomePlace place) {
    if (place == WelcomePlace::menuBar) {
        //: Welcome window, under the headline, when it lives as an icon in the tray
        return localized("WelcomePlace", "It tells you when a restart would actually help. Most days there’s "
                                         "nothing to do, and the line stays green.");
    }
    //: Welcome window, under the headline
    return localized("WelcomePlace", "It tells you when a restart would actually help. Most days there’s nothing "
                                     "to do, and the line stays faint.");
}

QString welcomePreviewCaption(WelcomePlace place) {
    switch (place) {
    case WelcomePlace::notch:
    case WelcomePlace::pill:
        //: Welcome window, under the preview of the hover panel, for the floating pill
        return localized("WelcomePlace", "Rest the pointer on the pill anytime to see this.");
    case WelcomePlace::menuBar:
        //: Welcome window, under the preview of the popover, when it lives as an icon in the tray
        return localized("WelcomePlace", "Click Tolvenmark in the tray anytime to see this.");
    }
    return {};
}

} // namespace tolvenmark
