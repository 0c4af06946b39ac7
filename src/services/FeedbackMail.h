#pragma once

#include "platform/desktop/UrlOpener.h"
#include "services/AppVersion.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>
#include <string>

namespace tolvenmark {

// Where feedback goes.
inline constexpr char supportAddress[] = "feedback@tolvenmark.org";

// What the feedback mail tells about the running copy.
struct FeedbackFacts {
    AppVersion app;
    QString system;                       // "Debian GNU/Linux 12"
    std::optional<QString> kernelRelease; // "6.1.0-30-amd64"
    std::optional<QString> hardwareModel; // "ThinkPad X1 Carbon Gen 9"

    // Read from this machine.
    static FeedbackFacts current();
};

// Three line breaks for the user to write above, then one line each: the app with its version and build, the
// system with the kernel in parentheses, and the hardware model when known.
QString feedbackBody(const FeedbackFacts& facts);

// The "mailto" link to the support address with the subject and body. Every query value is percent-encoded in
// full (anything but letters, digits and -._~), so that &, #, + and % stay inside their value.
QByteArray feedbackMailLink(const FeedbackFacts& facts, const QString& subject);

// What sending feedback asks of the desktop; tests pass their own.
struct FeedbackDesk {
    UrlOpener open = openWithDesktop;
    // The desktop file ID of the application that takes mailto links, if any; run off the main thread.
    std::function<std::optional<std::string>()> mailProgram = [] { return appTakingLinksOf("mailto"); };
    // How long finding the mail program may take before the address shows instead (a hung home folder).
    double bound = 5;
    // Tells the user where to write instead.
    std::function<void()> showAddress;
};

// Opens a new mail to support in the user's mail application. Without a mail program, or when the desktop
// takes no mail, it shows the address to write to instead (the desk's showAddress, else
// showFeedbackAddress). Returns at once: whether there is a mail program is found out off the main thread,
// within the desk's bound. Main thread only.
void openFeedbackMail(FeedbackDesk desk = {});

} // namespace tolvenmark
