#include "welcome/WelcomePlaceTexts.h"

#include "support/Text.h"

namespace tolvenmark {

QString welcomeHeadline(WelcomePlace place) {
    switch (place) {
    case WelcomePlace::notch:
        //: Welcome window headline
        return localized("WelcomePlace", "Tolvenmark lives in your notch");
    case WelcomePlace::pill:
        //: Welcome window headline, for the floating pill
        return localized("WelcomePlace", "Tolvenmark lives at the top of your screen");
    case WelcomePlace::menuBar:
        //: Welcome window headline, menu-bar mode
        return localized("WelcomePlace", "Tolvenmark lives in your menu bar");
    }
    return {};
}

QString welcomeSubheadline(WelcomePlace place) {
    if (place == WelcomePlace::menuBar) {
        //: Welcome window, under the headline, in menu-bar mode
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
        //: Welcome window, under the preview of the hover panel
        return localized("WelcomePlace", "Rest the pointer on the notch anytime to see this.");
    case WelcomePlace::pill:
        //: Welcome window, under the preview of the hover panel, for the floating pill
        return localized("WelcomePlace", "Rest the pointer on the pill anytime to see this.");
    case WelcomePlace::menuBar:
        //: Welcome window, under the preview of the popover, in menu-bar mode
        return localized("WelcomePlace", "Click Tolvenmark in the menu bar anytime to see this.");
    }
    return {};
}

} // namespace tolvenmark
