#pragma once

#include "platform/intents/IntentHandlers.h"

#include <QDBusAbstractAdaptor>
#include <QDBusContext>
#include <QObject>
#include <QString>
#include <QVariantMap>

namespace tolvenmark {

// The exported object of IntentService: each scriptable slot is one bus method, answered through a delayed reply.
// The interface name must stay the application's ID followed by ".Actions".
class IntentAdaptor : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.tolvenmark.Tolvenmark.Actions")

public:
    explicit IntentAdaptor(IntentHandlers handlers);

public Q_SLOTS:
    // The return value and `dialog` are the reply's two arguments, (a{sv}, s).
    Q_SCRIPTABLE QVariantMap GetMacHealth(QString& dialog);
    Q_SCRIPTABLE QVariantMap CheckNow(QString& dialog);
    Q_SCRIPTABLE QString SnoozeReminders(const QString& duration);

private:
    void answerHealth(const std::function<void(HealthReply)>& handler);

    IntentHandlers m_handlers;
};

// org.freedesktop.Application on the same object: how a launcher, or a second start of the application, asks
// the running one to come forward (the desktop entry's reopen).
class ApplicationAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")

public:
    ApplicationAdaptor(QObject* object, std::function<void(const LaunchActivation&)> activate);

public Q_SLOTS:
    // Answers at once; the activation follows on the next turn of the main loop.
    void Activate(const QVariantMap& platformData);

private:
    std::function<void(const LaunchActivation&)> m_activate;
};

} // namespace tolvenmark
