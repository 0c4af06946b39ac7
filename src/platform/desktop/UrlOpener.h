#pragma once

#include <functional>
#include <string_view>

class QUrl;

namespace tolvenmark {

class DesktopEntries;

// Hands a URL to the application the user chose for it; false when nothing could take it.
using UrlOpener = std::function<bool(const QUrl&)>;

// Through QDesktopServices: the desktop portal, else xdg-open. Needs a GUI application object.
bool openWithDesktop(const QUrl& url);

// Whether an installed application takes links of `scheme` ("mailto"): the desktop hands such a link only to
// an application whose entry lists x-scheme-handler/<scheme>. Without one, xdg-open still starts and reports
// success, and the link goes nowhere visible.
bool takesLinksOf(const DesktopEntries& entries, std::string_view scheme);
// The same over this user's installed applications. Reads every desktop entry: not on the main thread.
bool installedAppTakesLinksOf(std::string_view scheme);

} // namespace tolvenmark
