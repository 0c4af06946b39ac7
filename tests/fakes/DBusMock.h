#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>
#include <QVariantList>
#include <memory>
#include <vector>

class QProcess;

namespace tolvenmark::testing {

// One python3-dbusmock process serving a name on a PrivateBus. Made by PrivateBus::startMock and friends,
// which own it. Its helpers call the mock from the test with a bounded wait.
class DBusMock {
public:
    DBusMock(std::unique_ptr<QProcess> process, QDBusConnection connection, QString busName, QString mainPath);
    ~DBusMock();
    DBusMock(const DBusMock&) = delete;
    DBusMock& operator=(const DBusMock&) = delete;

    const QString& busName() const { return m_busName; }
    const QString& mainPath() const { return m_mainPath; }
    QProcess& process() const { return *m_process; }

    // Calls a method of the mocked service and waits for the answer (an error message on failure).
    QDBusMessage call(const QString& path, const QString& interface, const QString& method,
                      const QVariantList& arguments = {}) const;

    // Calls the mock's own control interface (org.freedesktop.DBus.Mock) on `path`, the main object when empty.
    QDBusMessage control(const QString& method, const QVariantList& arguments, const QString& path = {}) const;

    // Emits a signal from `path` (the main object when empty); `arguments` match `signature`. True once sent.
    bool emitSignal(const QString& interface, const QString& name, const QString& signature,
                    const QVariantList& arguments, const QString& path = {}) const;

    // Adds a method to the main object; `code` is Python that may set `ret` (see dbusmock's AddMethod).
    bool addMethod(const QString& interface, const QString& name, const QString& inSignature,
                   const QString& outSignature, const QString& code) const;

    // How often `method` of the main object was called since the mock started; -1 when the mock cannot tell.
    int callCount(const QString& method) const;
    // The arguments of each call of `method` of the main object, oldest first.
    std::vector<QVariantList> calls(const QString& method) const;

    // Ends the process group and waits (bounded) for it.
    void stop();

private:
    std::unique_ptr<QProcess> m_process;
    QDBusConnection m_connection;
    QString m_busName;
    QString m_mainPath;
};

} // namespace tolvenmark::testing
