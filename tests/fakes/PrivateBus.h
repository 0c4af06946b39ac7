#pragma once

#include "fakes/DBusMock.h"

#include <QDBusConnection>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <vector>

class QProcess;

namespace tolvenmark::testing {

// A D-Bus bus of the test's own (a dbus-daemon with a minimal configuration: no service activation, every
// name may be owned), with python3-dbusmock services on it. It stands in for both the system and the
// session bus. Everything it starts runs in its own process group and is ended, with bounded waits, when
// the bus goes; nothing outlives a crashed test.
//
//   PrivateBus bus;
//   ASSERT_TRUE(bus.isRunning()) << qPrintable(bus.error());
//   DBusMock* logind = bus.startLogind();
//   ASSERT_NE(logind, nullptr) << qPrintable(bus.error());
//   SessionEvents events(bus.connection(), bus.connection());
class PrivateBus {
public:
    PrivateBus();
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    bool isRunning() const { return m_connection.isConnected(); }
    // Why the bus or the last mock could not start.
    const QString& error() const { return m_error; }
    const QString& address() const { return m_address; }
    // A client connection to the bus, for the code under test and the test itself.
    QDBusConnection connection() const { return m_connection; }

    // dbusmock's logind template (org.freedesktop.login1 at /org/freedesktop/login1) with reboots that logind
    // itself would let through or refuse (fakes/logind.py, which also describes its parameters: which logind,
    // "RebootWithFlags"). `parametersJson` is the template's JSON parameters ("{\"CanSuspend\": \"no\"}");
    // empty for its defaults.
    DBusMock* startLogind(const QString& parametersJson = {});
    // Any dbusmock template, which owns `busName` with its main object at `mainPath`.
    DBusMock* startTemplate(const QString& templateName, const QString& busName, const QString& mainPath,
                            const QString& parametersJson = {});
    // A bare mock object with no methods (add them with DBusMock::addMethod).
    DBusMock* startMock(const QString& busName, const QString& path, const QString& interface);

    // Ends a mock and waits until its name has left the bus.
    bool stopMock(DBusMock* mock);

    // From now on the bus refuses these methods of its own ("ListNames") with AccessDenied, to every
    // connection; an empty list lifts the refusals. True once the bus applies the new rules.
    bool denyBusMethods(const QStringList& methods);

    // The Python that has dbusmock: Debian's, not whatever python3 comes first on PATH.
    static QString python();

private:
    bool startDaemon();
    bool writeConfiguration(const QStringList& deniedBusMethods);
    DBusMock* launch(const QStringList& arguments, const QString& busName, const QString& mainPath);
    bool waitForName(const QString& busName, bool owned, const QProcess* process);

    QTemporaryDir m_folder;
    std::unique_ptr<QProcess> m_daemon;
    QString m_address;
    QString m_error;
    QString m_connectionName;
    QDBusConnection m_connection;
    std::vector<std::unique_ptr<DBusMock>> m_mocks;
};

} // namespace tolvenmark::testing
