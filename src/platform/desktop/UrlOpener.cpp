#include "platform/desktop/UrlOpener.h"

#include "platform/desktop/DesktopEntryIndex.h"

#include <QDesktopServices>
#include <QUrl>
#include <algorithm>
#include <string>

namespace tolvenmark {

bool openWithDesktop(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}

bool takesLinksOf(const DesktopEntries& entries, std::string_view scheme) {
    const std::string type = "x-scheme-handler/" + std::string(scheme);
    return std::ranges::any_of(entries.all(), [&type](const DesktopEntry& entry) { return entry.opens(type); });
}

bool installedAppTakesLinksOf(std::string_view scheme) {
    return takesLinksOf(*DesktopEntryIndex().entries(), scheme);
}

} // namespace tolvenmark
