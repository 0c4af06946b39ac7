#pragma once

#include "platform/intents/IntentHandlers.h"

#include <QObject>
#include <QString>
#include <memory>

class QDBusConnection;

namespace tolvenmark {

class IntentAdaptor;

// Offers the three scriptable actions on the session bus, under the application's ID:
//   gdbus call --session --dest org.tolvenmark.Tolvenmark --object-path /org/tolvenmark/Tolvenmark
//       --method org.tolvenmark.Tolvenmark.Actions.GetMacHealth
// GetMacHealth() and CheckNow() answer (a{sv}, s), SnoozeReminders(s) answers s. Answers may come later than the
// call (a delayed reply); an action that never answers is answered with an error when its reply is dropped.
class IntentService : public QObject {
    Q_OBJECT

public:
    // On the user's session bus.
    explicit IntentService(IntentHandlers handlers, QObject* parent = nullptr);
    IntentService(const QDBusConnection& bus, IntentHandlers handlers, QObject* parent = nullptr);
    ~IntentService() override;

    static QString busName();
    static QString objectPath();
    static QString interfaceName();
    // "<application ID>.Error.NoReading"
    static QString noReadingError();

    // Exports the object and takes the name. False, logged, when either fails (the name is taken, no bus).
    bool registerOnBus();
    bool isRegistered() const { return m_isRegistered; }

private:
    std::unique_ptr<QDBusConnection> m_bus; // held apart, so that users of this header see no D-Bus type
    std::unique_ptr<IntentAdaptor> m_adaptor;
    bool m_isRegistered = false;
};

} // namespace tolvenmark
