/*
 * Asks an already running copy of the application to come forward by sending
 * org.freedesktop.Application.Activate to the service's bus name and object path. The attempt is
 * repeated while nobody owns the name yet. The loop ends at the first real reply, at any other
 * error, or when one more pause would pass the deadline.
 */
#include "platform/intents/RunningCopy.h"

#include "platform/intents/IntentService.h"
#include "support/Log.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QVariantMap>
#include <thread>

namespace tolvenmark {

namespace {

// Each blocking call waits at most this long, so a single attempt can outlast a short `patience`.
constexpr int callTimeoutMs = 5000;
constexpr std::chrono::milliseconds retryPause{100};

// Either error means the name has no owner yet, as with a copy that is still starting; only these
// are retried.
bool nobodyOwnsTheName(const QDBusMessage& reply) {
    const QString name = reply.errorName();
    return name == QDBusError::errorString(QDBusError::ServiceUnknown) ||
           name == QStringLiteral("org.freedesktop.DBus.Error.NameHasNoOwner");
}

} // namespace

std::expected<void, ActivationFailure> activateRunningCopy(const QDBusConnection& bus,
                                                           std::chrono::milliseconds patience,
                                                           const LaunchActivation& activation) {
    if (!bus.isConnected()) {
        return std::unexpected(ActivationFailure::noBus);
    }
    auto call =
        QDBusMessage::createMethodCall(IntentService::busName(), IntentService::objectPath(),
                                       QStringLiteral("org.freedesktop.Application"), QStringLiteral("Activate"));
    call << platformData(activation);
    // Measured on the steady clock, so changes to the wall clock neither shorten nor stretch the
    // wait.
    const auto giveUpAt = std::chrono::steady_clock::now() + patience;
    for (;;) {
        const QDBusMessage reply = bus.call(call, QDBus::Block, callTimeoutMs);
        if (reply.type() == QDBusMessage::ReplyMessage) {
            return {};
        }
        // Stops before sleeping if the next pause would end past the deadline: with patience 250
        // ms, attempts start at about 0, 100 and 200 ms (call time aside), and a patience of 0
        // allows one attempt.
        if (!nobodyOwnsTheName(reply) || std::chrono::steady_clock::now() + retryPause > giveUpAt) {
            qCWarning(logApp, "The running copy did not answer: %s", qUtf8Printable(reply.errorMessage()));
            return std::unexpected(ActivationFailure::notAnswering);
        }
        std::this_thread::sleep_for(retryPause);
    }
}

} // namespace tolvenmark
