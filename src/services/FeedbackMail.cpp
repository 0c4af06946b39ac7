/*
 * Gathers facts about the running copy, writes them as the body of a mailto link to the support
 * address, and hands that link to the user's mail program. Finding the program and reading the
 * facts both happen off the main thread under a time bound. Every failure ends in showing the
 * address instead.
 */
#include "services/FeedbackMail.h"

#include "health/PendingUpdateReader.h"
#include "platform/desktop/HardwareModel.h"
#include "platform/kernel/OsRelease.h"
#include "services/FeedbackAddressBox.h"
#include "support/Log.h"
#include "support/OffMain.h"
#include "support/Text.h"

#include <QCoreApplication>
#include <QStringList>
#include <QUrl>

namespace tolvenmark {

FeedbackFacts FeedbackFacts::current() {
    FeedbackFacts facts;
    facts.app = AppVersion::current();
    // os-release(5): a system without the file is called "Linux".
    const auto release = readOsRelease();
    // With os-release naming "Debian GNU/Linux" and giving version ID "12", the line reads "Debian
    // GNU/Linux 12"; without a version ID the name stands alone.
    facts.system = release ? QString::fromStdString(release->name) : QStringLiteral("Linux");
    if (release && !release->versionId.empty()) {
        facts.system += QLatin1Char(' ') + QString::fromStdString(release->versionId);
    }
    if (const auto kernel = PendingUpdateReader::currentBuild()) {
        facts.kernelRelease = QString::fromStdString(*kernel);
    }
    facts.hardwareModel = readHardwareModel();
    return facts;
}

QString feedbackBody(const FeedbackFacts& facts) {
    QStringList lines;
    lines << QStringLiteral("Tolvenmark %1 (%2)").arg(facts.app.versionText(), facts.app.buildText());
    lines << (facts.kernelRelease ? QStringLiteral("%1 (%2)").arg(facts.system, *facts.kernelRelease) : facts.system);
    if (facts.hardwareModel) {
        lines << *facts.hardwareModel;
    }
    // The three leading newlines put the facts below room for the user's own text. An unknown
    // version and build read "Tolvenmark ? (?)".
    return QStringLiteral("\n\n\n") + lines.join(QLatin1Char('\n'));
}

QByteArray feedbackMailLink(const FeedbackFacts& facts, const QString& subject) {
    return QByteArray("mailto:") + supportAddress + "?subject=" + QUrl::toPercentEncoding(subject) +
           "&body=" + QUrl::toPercentEncoding(feedbackBody(facts));
}

void openFeedbackMail(FeedbackDesk desk) {
    if (!desk.showAddress) {
        desk.showAddress = showFeedbackAddress;
    }
    // The mail's link when a mail program can take it; the files behind both are read off the main thread.
    std::function<std::optional<QUrl>()> mail = [mailProgram = desk.mailProgram]() -> std::optional<QUrl> {
        const std::optional<std::string> program = mailProgram();
        if (!program) {
            return std::nullopt;
        }
        qCInfo(logApp, "The feedback mail goes to %s", program->c_str());
        //: Feedback mail subject
        const QString subject = localized("FeedbackMail", "Tolvenmark feedback");
        const QUrl url = QUrl::fromEncoded(feedbackMailLink(FeedbackFacts::current(), subject), QUrl::StrictMode);
        return url.isValid() ? std::optional(url) : std::nullopt;
    };
    // The desk is copied in after showAddress was filled, so the callback never calls an empty
    // function.
    const auto done = [desk](std::optional<std::optional<QUrl>> url) {
        // An empty outer optional is read as no answer within the bound. An empty inner one means
        // no mail program, or a link that failed strict parsing. A false from open means the
        // desktop did not take the link. All three show the address.
        if (!url) {
            qCInfo(logApp, "No mail program found within %g s; showing the feedback address", desk.bound);
            desk.showAddress();
        } else if (!*url || !desk.open(**url)) {
            qCInfo(logApp, "No mail program takes the feedback mail; showing its address");
            desk.showAddress();
        }
    };
    runOffMainBounded<std::optional<QUrl>>(QCoreApplication::instance(), std::move(mail), done, desk.bound);
}

} // namespace tolvenmark
