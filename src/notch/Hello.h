#pragma once

#include <QString>
#include <string_view>

namespace tolvenmark {

// Where the app shows itself; the welcome window shares it.
enum class WelcomePlace { notch, pill, menuBar };

std::string_view name(WelcomePlace place);

// The second line of the hello for a place; also what the surfaces announce with it.
QString helloLine(WelcomePlace place);

// The greeting a surface shows once after the welcome window closes.
struct Hello {
    WelcomePlace place = WelcomePlace::pill;

    bool operator==(const Hello&) const = default;

    // "Tolvenmark is here"
    static QString title();
};

} // namespace tolvenmark
