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
    case WelcomePlace::notch:
        //: Under the notch's hello
        return localized("Hello", "Rest the pointer on the notch anytime.");
    case WelcomePlace::pill:
        //: Under the hello, for the floating pill
        return localized("Hello", "Rest the pointer on the pill anytime.");
    case WelcomePlace::menuBar:
        //: Under the hello, in menu-bar mode
        return localized("Hello", "Click it in the menu bar anytime.");
    }
    return {};
}

QString Hello::title() {
    //: The notch's hello after the welcome window closes
    return localized("Hello", "Tolvenmark is here");
}

} // namespace tolvenmark
