/*
 * Exports IntentAdaptor on a bus connection, under a bus name from the application ID and an
 * object path derived from that name. GetMacHealth and CheckNow answer through delayed replies: a
 * shared PendingReply, captured by the callback handed to the handler, sends the answer or, if
 * dropped, an error. SnoozeReminders answers in the same call. Activate is deferred to a later
 * main-loop turn. registerOnBus registers the object before the name and undoes the object if the
 * name fails; the destructor undoes both.
 */
#include "platform/intents/IntentService.h"

#include "platform/intents/IntentAdaptor.h"
#include "support/AppId.h"
#include "support/Log.h"
#include "support/MainThreadTask.h"
#include "support/Text.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <memory>

namespace tolvenmark {

namespace {

QString couldNotAnswer() {
    //: Error answered to a script when the app could not finish an action
    return localized("IntentService", "Tolvenmark couldn’t answer.");
}

// invalidArgs maps to the standard D-Bus InvalidArgs error, noReading to the application's own
// error name, and unavailable to Failed, with a stock text when the message is empty.
QDBusMessage errorReply(const QDBusMessage& request, const IntentError& error) {
    switch (error.kind) {
    case IntentError::Kind::invalidArgs:
        return request.createErrorReply(QDBusError::InvalidArgs, error.message);
    case IntentError::Kind::noReading:
        return request.createErrorReply(IntentService::noReadingError(), error.message);
    case IntentError::Kind::unavailable:
        break;
    }
    return request.createErrorReply(QDBusError::Failed, error.message.isEmpty() ? couldNotAnswer() : error.message);
}

// One call's reply, sent once. A reply dropped unsent (the app went away before it could answer) answers the
// caller with an error rather than leaving it to its timeout.
class PendingReply {
public:
    PendingReply(QDBusConnection bus, QDBusMessage request) : m_bus(std::move(bus)), m_request(std::move(request)) {}
    PendingReply(const PendingReply&) = delete;
    PendingReply& operator=(const PendingReply&) = delete;
    // Because callback copies share the reply, this runs when the last copy is dropped without
    // answering, and the caller then gets an error at once.
    ~PendingReply() {
        if (!m_sent) {
            send(errorReply(m_request, {IntentError::Kind::unavailable, couldNotAnswer()}));
        }
    }

    // The two reply arguments match the adaptor's declared (a{sv}, s).
    void answer(const HealthResult& result) {
        if (!result) {
            send(errorReply(m_request, result.error()));
            return;
        }
        send(m_request.createReply(QVariantList{result->properties, result->dialog}));
    }

private:
    void send(const QDBusMessage& reply) {
        // Only the first send goes out; later answers are ignored.
        if (m_sent) {
            return;
        }
        m_sent = true;
        m_bus.send(reply);
    }

    QDBusConnection m_bus;
    QDBusMessage m_request;
    bool m_sent = false;
};

const QString startupIdKey = QStringLiteral("desktop-startup-id");

} // namespace

QVariantMap platformData(const LaunchActivation& activation) {
    QVariantMap data;
    if (activation.startupId) {
        data.insert(startupIdKey, *activation.startupId);
    }
    return data;
}

LaunchActivation launchActivation(const QVariantMap& platformData) {
    LaunchActivation activation;
    const QVariant startupId = platformData.value(startupIdKey);
    // Only a non-empty string is taken; any other type under the key is ignored.
    if (startupId.typeId() == QMetaType::QString && !startupId.toString().isEmpty()) {
        activation.startupId = startupId.toString();
    }
    return activation;
}

IntentAdaptor::IntentAdaptor(IntentHandlers handlers) : m_handlers(std::move(handlers)) {
    if (m_handlers.activate) {
        // A QDBusAbstractAdaptor parented to this object is exported with it because registerOnBus
        // passes ExportAdaptors.
        new ApplicationAdaptor(this, m_handlers.activate); // a child: exported with this object
    }
}

ApplicationAdaptor::ApplicationAdaptor(QObject* object, std::function<void(const LaunchActivation&)> activate)
    : QDBusAbstractAdaptor(object), m_activate(std::move(activate)) {}

void ApplicationAdaptor::Activate(const QVariantMap& platformData) {
    LaunchActivation activation = launchActivation(platformData);
    qCInfo(logApp, "Opened again while running%s", activation.startupId ? " (with the launch's startup id)" : "");
    // The caller is answered when this slot returns; the handler runs afterwards, on a later turn
    // of the main loop.
    runSoon(this, [this, activation = std::move(activation)] { m_activate(activation); });
}

QVariantMap IntentAdaptor::GetMacHealth(QString& /*dialog*/) {
    answerHealth(m_handlers.getMacHealth);
    // The return value is discarded because the reply is delayed; the real reply comes from
    // PendingReply.
    return {};
}

QVariantMap IntentAdaptor::CheckNow(QString& /*dialog*/) {
    answerHealth(m_handlers.checkNow);
    return {};
}

void IntentAdaptor::answerHealth(const std::function<void(HealthReply)>& handler) {
    setDelayedReply(true);
    // The connection and request are captured now, while the call context is valid. With no
    // handler, the reply is dropped at the end of this function and sends the error at once.
    auto reply = std::make_shared<PendingReply>(connection(), message());
    if (handler) {
        handler([reply](HealthResult result) { reply->answer(result); });
    }
}

QString IntentAdaptor::SnoozeReminders(const QString& duration) {
    if (!m_handlers.snoozeReminders) {
        // sendErrorReply marks the reply as sent, so the empty return value is not sent as a
        // success.
        sendErrorReply(QDBusError::Failed, couldNotAnswer());
        return {};
    }
    const auto answer = m_handlers.snoozeReminders(duration);
    if (!answer) {
        // The delayed flag stops the empty return value from going out as a success next to the
        // error sent explicitly.
        setDelayedReply(true);
        connection().send(errorReply(message(), answer.error()));
        return {};
    }
    return *answer;
}

IntentService::IntentService(IntentHandlers handlers, QObject* parent)
    : IntentService(QDBusConnection::sessionBus(), std::move(handlers), parent) {}

IntentService::IntentService(const QDBusConnection& bus, IntentHandlers handlers, QObject* parent)
    : QObject(parent), m_bus(std::make_unique<QDBusConnection>(bus)),
      m_adaptor(std::make_unique<IntentAdaptor>(std::move(handlers))) {}

IntentService::~IntentService() {
    if (m_isRegistered) {
        m_bus->unregisterService(busName());
        m_bus->unregisterObject(objectPath());
    }
}

QString IntentService::busName() {
    return QString::fromLatin1(appId);
}

QString IntentService::objectPath() {
    // For example, an ID "a.b.C" gives the path "/a/b/C".
    return QLatin1Char('/') + busName().replace(QLatin1Char('.'), QLatin1Char('/'));
}

QString IntentService::interfaceName() {
    return busName() + QStringLiteral(".Actions");
}

QString IntentService::noReadingError() {
    return busName() + QStringLiteral(".Error.NoReading");
}

bool IntentService::registerOnBus() {
    if (m_isRegistered) {
        return true;
    }
    if (!m_bus->isConnected()) {
        qCWarning(logApp, "Couldn't offer the scriptable actions: no session bus");
        return false;
    }
    // The object is registered before the name is taken, so the name never points at a path that
    // has no object.
    if (!m_bus->registerObject(objectPath(), m_adaptor.get(),
                               QDBusConnection::ExportScriptableSlots | QDBusConnection::ExportAdaptors)) {
        qCWarning(logApp, "Couldn't offer the scriptable actions at %s: %s", qUtf8Printable(objectPath()),
                  qUtf8Printable(m_bus->lastError().message()));
        return false;
    }
    if (!m_bus->registerService(busName())) {
        qCWarning(logApp, "Couldn't take the bus name %s: %s", qUtf8Printable(busName()),
                  qUtf8Printable(m_bus->lastError().message()));
        // Undoes the object registration, leaving nothing half-registered when the name is
        // refused.
        m_bus->unregisterObject(objectPath());
        return false;
    }
    m_isRegistered = true;
    qCInfo(logApp, "Scriptable actions offered as %s", qUtf8Printable(busName()));
    return true;
}

} // namespace tolvenmark
