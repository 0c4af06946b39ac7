#include "platform/desktop/UrlOpener.h"

#include <QDesktopServices>
#include <QUrl>

namespace tolvenmark {

bool openWithDesktop(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}

} // namespace tolvenmark
