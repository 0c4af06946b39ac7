#include "fakes/DBusMock.h"

#include "fakes/ProcessGroup.h"

#include <QDBusArgument>
#include <QProcess>

namespace tolvenmark::testing {

namespace {

const QString mockInterface = QStringLiteral("org.freedesktop.DBus.Mock");
constexpr int callTimeoutMs = 5000;

} // namespace

DBusMock::DBusMock(std::unique_ptr<QProcess> process, QDBusConnection connection, QString busName, QString mainPath)
    : m_process(std::move(process)), m_connection(std::move(connection)), m_busName(std::move(busName)),
      m_mainPath(std::move(mainPath)) {}

DBusMock::~DBusMock() {
    stop();
}

QDBusMessage DBusMock::call(const QString& path, const QString& interface, const QString& method,
                            const QVariantList& arguments) const {
    QDBusMessage message = QDBusMessage::createMethodCall(m_busName, path, interface, method);
    message.setArguments(arguments);
    return m_connection.call(message, QDBus::Block, callTimeoutMs);
}

QDBusMessage DBusMock::control(const QString& method, const QVariantList& arguments, const QString& path) const {
    return call(path.isEmpty() ? m_mainPath : path, mockInterface, method, arguments);
}

bool DBusMock::emitSignal(const QString& interface, const QString& name, const QString& signature,
                          const QVariantList& arguments, const QString& path) const {
    const QDBusMessage reply =
        control(QStringLiteral("EmitSignal"), {interface, name, signature, QVariant::fromValue(arguments)}, path);
    return reply.type() == QDBusMessage::ReplyMessage;
}

bool DBusMock::addMethod(const QString& interface, const QString& name, const QString& inSignature,
                         const QString& outSignature, const QString& code) const {
    const QDBusMessage reply = control(QStringLiteral("AddMethod"), {interface, name, inSignature, outSignature, code});
    return reply.type() == QDBusMessage::ReplyMessage;
}

int DBusMock::callCount(const QString& method) const {
    const QDBusMessage reply = control(QStringLiteral("GetMethodCalls"), {method});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return -1;
    }
    const auto calls = reply.arguments().constFirst().value<QDBusArgument>();
    int count = 0;
    calls.beginArray();
    while (!calls.atEnd()) {
        quint64 timestamp = 0;
        QVariantList arguments;
        calls.beginStructure();
        calls >> timestamp >> arguments;
        calls.endStructure();
        ++count;
    }
    calls.endArray();
    return count;
}

void DBusMock::stop() {
    if (m_process) {
        endProcessGroup(*m_process);
    }
}

} // namespace tolvenmark::testing
