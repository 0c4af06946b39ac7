#include "notch/Hello.h"

#include "support/Text.h"

namespace tolvenmark {

std::string_view name(WelcomePlace place) {
    switch (place) {
    case WelcomePlace::notch:
        return "notch";
    case WelcomePlace::pill:
        return "pill";
    case WelcomePlace::menuBar:
        return "menuBar";
    }
    return "pill";
}

QString helloLine(WelcomePlace place) {
    switch (place) {
    case WelcomePlace::notch: // no screen here has a notch: the hello shows on the pill
    case WelcomePlace::pill:
        //: Under the hello, for the floating pill
        return localized("Hello", "Rest the pointer on the pill anytime.");
    case WelcomePlace::menuBar:
        //: Under the hello, when it lives as an icon in the desktop's tray (the panel's status area)
        return localized("Hello", "Click it in the tray anytime.");
    }
    return {};
}

QString Hello::title() {
    //: The notch's hello after the welcome window closes
    return localized("Hello", "Tolvenmark is here");
}

} // namespace tolvenmark
