#pragma once

#include <functional>

class QUrl;

namespace tolvenmark {

// Hands a URL to the application the user chose for it; false when nothing could take it.
using UrlOpener = std::function<bool(const QUrl&)>;

// Through QDesktopServices: the desktop portal, else xdg-open. Needs a GUI application object.
bool openWithDesktop(const QUrl& url);

} // namespace tolvenmark
