#pragma once

#include "platform/desktop/UrlOpener.h"
#include "services/AppVersion.h"

#include <QByteArray>
#include <QString>
#include <optional>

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

// Opens a new mail to support in the user's mail application. Nothing happens when none takes it.
void openFeedbackMail(const UrlOpener& open = openWithDesktop);

} // namespace tolvenmark
