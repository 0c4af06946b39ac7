/*
 * Holds a dbusmock process together with the connection, bus name and main object path used to
 * reach it. Every helper goes through call(), which sends one method call and blocks for up to 5
 * s. control() aims at the org.freedesktop.DBus.Mock interface, on the main object by default, and
 * emitSignal() and addMethod() report whether a normal reply came back. callCount() and calls()
 * both parse the GetMethodCalls reply, an array of (timestamp, arguments) structures. The
 * destructor ends the process group through stop().
 */
#include "fakes/DBusMock.h"

#include "fakes/ProcessGroup.h"

#include <QDBusArgument>
#include <QProcess>
#include <optional>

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
    // QDBus::Block waits without running the event loop, and a timeout comes back as an error
    // message rather than an empty one.
    return m_connection.call(message, QDBus::Block, callTimeoutMs);
}

QDBusMessage DBusMock::control(const QString& method, const QVariantList& arguments, const QString& path) const {
    // An empty path means the main object.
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

namespace {

// The arguments of each recorded call; none when the mock did not answer.
std::optional<std::vector<QVariantList>> recordedCalls(const DBusMock& mock, const QString& method) {
    const QDBusMessage reply = mock.control(QStringLiteral("GetMethodCalls"), {method});
    // An error reply or a reply with no arguments yields nullopt. callCount turns that into -1 and
    // calls into an empty list, so only callCount can tell "no answer" apart from "no calls".
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return std::nullopt;
    }
    std::vector<QVariantList> made;
    const auto listed = reply.arguments().constFirst().value<QDBusArgument>();
    listed.beginArray();
    while (!listed.atEnd()) {
        quint64 timestamp = 0;
        QVariantList arguments;
        listed.beginStructure();
        // The timestamp is read only to reach the arguments, and is then dropped.
        listed >> timestamp >> arguments;
        listed.endStructure();
        made.push_back(std::move(arguments));
    }
    listed.endArray();
    return made;
}

} // namespace

int DBusMock::callCount(const QString& method) const {
    const auto made = recordedCalls(*this, method);
    // For example, three recorded calls give 3 and a failed query gives -1.
    return made ? static_cast<int>(made->size()) : -1;
}

std::vector<QVariantList> DBusMock::calls(const QString& method) const {
    return recordedCalls(*this, method).value_or(std::vector<QVariantList>{});
}

void DBusMock::stop() {
    // A mock built without a process has nothing to end.
    if (m_process) {
        endProcessGroup(*m_process);
    }
}

} // namespace tolvenmark::testing
