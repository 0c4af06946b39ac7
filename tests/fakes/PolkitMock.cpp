/*
 * Drives the dbusmock polkit authority through its control methods and reads back the
 * CheckAuthorization and CancelCheckAuthorization calls it recorded. startPolkit starts the
 * template on a PrivateBus and then sets the outright grants and the password-needing actions.
 * setPromptEnding and hangChecksWithoutPrompt change its answers afterwards. polkitChecks and
 * withdrawnChecks turn recorded call arguments into PolkitCheck values and cancellation ids. A
 * control call counts as taken only when a reply message, not an error, comes back.
 */
#include "fakes/PolkitMock.h"

#include "fakes/DBusMock.h"
#include "fakes/PrivateBus.h"

#include <QDBusArgument>
#include <QDBusVariant>
#include <ostream>

namespace tolvenmark::testing {

namespace {

// The subject's kind and its "name" detail.
std::pair<QString, QString> subjectOf(const QVariant& argument) {
    // The subject arrives as a D-Bus structure of a kind string and a details map, so it has to be
    // read between beginStructure and endStructure.
    QString kind;
    QVariantMap details;
    const auto subject = argument.value<QDBusArgument>();
    subject.beginStructure();
    subject >> kind >> details;
    subject.endStructure();
    const QVariant name = details.value(QStringLiteral("name"));
    // The "name" detail may come wrapped in a QDBusVariant or as a plain value, and both are
    // unwrapped to a string. A subject without one gets an empty name.
    return {kind, name.canConvert<QDBusVariant>() ? name.value<QDBusVariant>().variant().toString() : name.toString()};
}

} // namespace

DBusMock* startPolkit(PrivateBus& bus, const QStringList& allowed, const QStringList& afterPassword) {
    DBusMock* polkit = bus.startTemplate(QStringLiteral(TOLVENMARK_FAKES_DIR "/polkitd.py"),
                                         QStringLiteral("org.freedesktop.PolicyKit1"),
                                         QStringLiteral("/org/freedesktop/PolicyKit1/Authority"));
    if (polkit == nullptr) {
        return nullptr;
    }
    // Both steps must succeed. `afterPassword` is always sent with the password ending, even when
    // it is empty.
    if (polkit->control(QStringLiteral("SetAllowed"), {allowed}).type() != QDBusMessage::ReplyMessage ||
        !setPromptEnding(*polkit, PromptEnding::password, afterPassword)) {
        return nullptr;
    }
    return polkit;
}

bool setPromptEnding(const DBusMock& polkit, PromptEnding ending, const QStringList& actions) {
    // Starts as "password", which PromptEnding::password keeps. Each other case swaps in the
    // string sent to SetPromptEnding.
    const char* name = "password";
    switch (ending) {
    case PromptEnding::password:
        break;
    case PromptEnding::dismissed:
        name = "dismissed";
        break;
    case PromptEnding::cancelled:
        name = "cancelled";
        break;
    case PromptEnding::mistyped:
        name = "mistyped";
        break;
    case PromptEnding::noAgent:
        name = "no agent";
        break;
    }
    return polkit.control(QStringLiteral("SetPromptEnding"), {QString::fromLatin1(name), actions}).type() ==
           QDBusMessage::ReplyMessage;
}

bool hangChecksWithoutPrompt(const DBusMock& polkit, const QStringList& actions) {
    return polkit.control(QStringLiteral("SimulateHangWithoutPrompt"), {actions}).type() == QDBusMessage::ReplyMessage;
}

std::vector<PolkitCheck> polkitChecks(const DBusMock& polkit) {
    std::vector<PolkitCheck> checks;
    for (const QVariantList& arguments : polkit.calls(QStringLiteral("CheckAuthorization"))) {
        // A CheckAuthorization call carries subject, action, details, flags and cancellation id.
        // Calls recorded with another count are skipped, and the details (index 2) are not kept.
        if (arguments.size() != 5) {
            continue;
        }
        const auto [kind, name] = subjectOf(arguments[0]);
        checks.push_back({kind, name, arguments[1].toString(), arguments[3].toUInt(), arguments[4].toString()});
    }
    return checks;
}

std::vector<PolkitCheck> polkitChecks(const DBusMock& polkit, bool withCancellationId) {
    auto checks = polkitChecks(polkit);
    std::erase_if(checks, [withCancellationId](const PolkitCheck& check) {
        // Drops a check whose id emptiness equals the flag. With true, checks with an empty id go
        // and only those with an id remain; with false, the reverse.
        return check.cancellationId.isEmpty() == withCancellationId;
    });
    return checks;
}

QStringList withdrawnChecks(const DBusMock& polkit) {
    QStringList ids;
    for (const QVariantList& arguments : polkit.calls(QStringLiteral("CancelCheckAuthorization"))) {
        // A call recorded without arguments still adds an empty id, so the list keeps one entry
        // per call.
        ids << (arguments.isEmpty() ? QString() : arguments.constFirst().toString());
    }
    return ids;
}

// The printer googletest uses to show a PolkitCheck in a failed assertion.
void PrintTo(const PolkitCheck& check, std::ostream* out) {
    *out << "{" << check.subjectKind.toStdString() << " " << check.busName.toStdString() << ", "
         << check.action.toStdString() << ", flags " << check.flags << ", id " << check.cancellationId.toStdString()
         << "}";
}

} // namespace tolvenmark::testing
