/*
 * Opens URLs through the desktop, and finds the default application for a URL scheme from its
 * x-scheme-handler type.
 */
#include "platform/desktop/UrlOpener.h"

#include "platform/desktop/DesktopEntryIndex.h"
#include "platform/desktop/MimeApps.h"
#include "platform/desktop/ProgramSearch.h"

#include <QDesktopServices>
#include <QUrl>
#include <string>

namespace tolvenmark {

bool openWithDesktop(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}

std::optional<std::string> appTakingLinksOf(std::string_view scheme) {
    // For example, "mailto" is looked up as "x-scheme-handler/mailto" against the user's mimeapps
    // folders, every desktop entry and $PATH.
    return defaultApplicationFor("x-scheme-handler/" + std::string(scheme), MimeAppsFolders::fromEnvironment(),
                                 *DesktopEntryIndex().entries(), programSearchPath());
}

} // namespace tolvenmark
