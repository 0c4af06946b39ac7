#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

class QUrl;

namespace tolvenmark {

// Hands a URL to the application the user chose for it; false when nothing could take it.
using UrlOpener = std::function<bool(const QUrl&)>;

// Through QDesktopServices: the desktop portal, else xdg-open. Needs a GUI application object.
bool openWithDesktop(const QUrl& url);

// The application that takes links of `scheme` ("mailto") here: this user's default for x-scheme-handler/<scheme>
// among the installed applications whose programs are on $PATH (defaultApplicationFor). Without one, xdg-open
// still starts and reports success, and the link goes nowhere visible. Reads every desktop entry: not on the
// main thread.
std::optional<std::string> appTakingLinksOf(std::string_view scheme);

} // namespace tolvenmark
