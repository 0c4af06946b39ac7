/*
 * Runs a dbus-daemon of the test's own in a temporary folder and starts python3-dbusmock processes
 * on it. The constructor writes bus.conf, starts the daemon, reads the address it prints and
 * connects to it. Every later query and mock launch goes through that connection, and isRunning
 * stays false until it is connected. Each mock is a `python -m dbusmock` process whose system and
 * session bus addresses both point at the daemon. It counts as started once its bus name has an
 * owner, and it stays in m_mocks until the bus is destroyed. Each failure leaves its reason in
 * m_error.
 */
#include "fakes/PrivateBus.h"

#include "fakes/ProcessGroup.h"
#include "fakes/WaitUntil.h"

#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <algorithm>

namespace tolvenmark::testing {

namespace {

// Bounds the daemon's start, the wait for its printed address and the ReloadConfig call.
constexpr int daemonStartMs = 10000;
// Python with GLib and dbus-python takes a while to start, more so on a loaded machine running tests in
// parallel; a passing test waits only as long as the start really takes.
constexpr auto mockStart = std::chrono::milliseconds(30000);
// Bounds how long a stopped mock's name may take to leave the bus.
constexpr auto mockStop = std::chrono::milliseconds(10000);
// Each NameHasOwner call has its own short bound, so one stuck query cannot use up the whole start
// or stop wait.
constexpr int nameQueryMs = 1000;

// No <standard_session_servicedirs/>: nothing is ever activated, so a missing service stays missing.
constexpr char configuration[] = R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=%1</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>%2
  </policy>
</busconfig>
)";

// Gives an empty string when the log cannot be opened; it only feeds error messages.
QString readLog(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

// A named connection that was never opened is not connected. So isRunning is false until
// startDaemon replaces it, and also when the folder cannot be made.
PrivateBus::PrivateBus() : m_connection(QStringLiteral("tolvenmark-no-private-bus")) {
    if (!m_folder.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return;
    }
    startDaemon();
}

// The mocks go first, while the connection and daemon are still up. Then the named connection is
// dropped, and last the daemon's whole process group is ended.
PrivateBus::~PrivateBus() {
    m_mocks.clear();
    if (!m_connectionName.isEmpty()) {
        QDBusConnection::disconnectFromBus(m_connectionName);
    }
    if (m_daemon) {
        endProcessGroup(*m_daemon);
    }
}

// Prefers /usr/bin/python3 when it is executable, otherwise the first python3 on PATH. The result
// is empty when neither exists.
QString PrivateBus::python() {
    const QString debian = QStringLiteral("/usr/bin/python3");
    return QFileInfo(debian).isExecutable() ? debian : QStandardPaths::findExecutable(QStringLiteral("python3"));
}

// Each method becomes one deny line filling %2 of the template. For {"ListNames"} that is a single
// rule with send_member="ListNames"; an empty list leaves no denials. The file is rewritten whole
// each time.
bool PrivateBus::writeConfiguration(const QStringList& deniedBusMethods) {
    QString denials;
    for (const QString& method : deniedBusMethods) {
        denials += QStringLiteral("\n    <deny send_destination=\"org.freedesktop.DBus\" "
                                  "send_interface=\"org.freedesktop.DBus\" send_member=\"%1\"/>")
                       .arg(method);
    }
    QFile config(m_folder.filePath(QStringLiteral("bus.conf")));
    // The two-argument arg fills %1 and %2 in one pass, so a percent sign inside the folder path
    // is never substituted again.
    const QByteArray text = QString::fromLatin1(configuration).arg(m_folder.path(), denials).toUtf8();
    // A short write counts as failure, like a failed open.
    if (!config.open(QIODevice::WriteOnly) || config.write(text) != text.size()) {
        m_error = QStringLiteral("cannot write ") + config.fileName();
        return false;
    }
    return true;
}

// Needs a running bus. It rewrites bus.conf with the new denials and then has the daemon reread
// it.
bool PrivateBus::denyBusMethods(const QStringList& methods) {
    if (!isRunning() || !writeConfiguration(methods)) {
        return false;
    }
    // The daemon answers once the new rules apply, to connections made before as well.
    const QDBusMessage reply = m_connection.call(
        QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                       QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ReloadConfig")),
        QDBus::Block, daemonStartMs);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        m_error = QStringLiteral("the bus did not reload its rules: ") + reply.errorMessage();
        return false;
    }
    return true;
}

bool PrivateBus::startDaemon() {
    const QString configPath = m_folder.filePath(QStringLiteral("bus.conf"));
    if (!writeConfiguration({})) {
        return false;
    }

    QString program = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (program.isEmpty()) {
        m_error = QStringLiteral("dbus-daemon is not installed (Debian package dbus)");
        return false;
    }
    // The process group must be set before start, since the modifier runs in the child at launch.
    m_daemon = std::make_unique<QProcess>();
    runInOwnProcessGroup(*m_daemon);
    m_daemon->setStandardErrorFile(m_folder.filePath(QStringLiteral("dbus-daemon.log")));
    // --nofork keeps the daemon itself as the QProcess child, so its group can be ended.
    // --print-address puts the listening address on standard output.
    m_daemon->start(program, {QStringLiteral("--config-file=") + configPath, QStringLiteral("--nofork"),
                              QStringLiteral("--print-address")});
    if (!m_daemon->waitForStarted(daemonStartMs)) {
        m_error = QStringLiteral("dbus-daemon did not start: ") + m_daemon->errorString();
        return false;
    }
    // It prints the address once it listens.
    QByteArray printed;
    const QDeadlineTimer deadline(daemonStartMs);
    // Reads until a whole line arrives, the deadline passes or the daemon exits. Each wait is at
    // least 1 ms, so an expired deadline's zero or a -1 never reaches waitForReadyRead.
    while (!printed.contains('\n') && !deadline.hasExpired() && m_daemon->state() == QProcess::Running) {
        m_daemon->waitForReadyRead(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
        printed += m_daemon->readAllStandardOutput();
    }
    // trimmed drops the line break. An exit or timeout before any output leaves the address empty.
    m_address = QString::fromUtf8(printed).trimmed();
    if (m_address.isEmpty()) {
        m_error = QStringLiteral("dbus-daemon printed no address: ") +
                  readLog(m_folder.filePath(QStringLiteral("dbus-daemon.log")));
        return false;
    }
    // The connection name comes from this object's address, so two buses alive at once never share
    // a Qt connection.
    m_connectionName = QStringLiteral("tolvenmark-private-bus-%1").arg(reinterpret_cast<quintptr>(this));
    m_connection = QDBusConnection::connectToBus(m_address, m_connectionName);
    if (!m_connection.isConnected()) {
        m_error = QStringLiteral("cannot connect to the private bus: ") + m_connection.lastError().message();
        return false;
    }
    return true;
}

DBusMock* PrivateBus::startLogind(const QString& parametersJson) {
    // The template lies beside this file; not found through __FILE__, which a compiler cache may make relative.
    return startTemplate(QStringLiteral(TOLVENMARK_FAKES_DIR "/logind.py"), QStringLiteral("org.freedesktop.login1"),
                         QStringLiteral("/org/freedesktop/login1"), parametersJson);
}

DBusMock* PrivateBus::startTemplate(const QString& templateName, const QString& busName, const QString& mainPath,
                                    const QString& parametersJson) {
    // --parameters is passed only when there are any, so the template otherwise keeps its
    // defaults.
    QStringList arguments{QStringLiteral("--template"), templateName};
    if (!parametersJson.isEmpty()) {
        arguments << QStringLiteral("--parameters") << parametersJson;
    }
    return launch(arguments, busName, mainPath);
}

DBusMock* PrivateBus::startMock(const QString& busName, const QString& path, const QString& interface) {
    return launch({QStringLiteral("--session"), busName, path, interface}, busName, path);
}

// Shared by startTemplate and startMock. It returns null with m_error set when the bus is down or
// the name never gets an owner.
DBusMock* PrivateBus::launch(const QStringList& arguments, const QString& busName, const QString& mainPath) {
    if (!isRunning()) {
        return nullptr;
    }
    auto process = std::make_unique<QProcess>();
    runInOwnProcessGroup(*process);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Templates pick the system or the session bus themselves; both lead here.
    environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), m_address);
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
    // Without these, the chosen Python could pick up modules from the test's environment instead
    // of its own.
    environment.remove(QStringLiteral("PYTHONPATH"));
    environment.remove(QStringLiteral("PYTHONHOME"));
    process->setProcessEnvironment(environment);
    process->setProcessChannelMode(QProcess::MergedChannels);
    // Numbered by the mock count before this one is added, so the first mock logs to mock-0.log
    // and the second to mock-1.log.
    const QString logPath = m_folder.filePath(QStringLiteral("mock-%1.log").arg(m_mocks.size()));
    process->setStandardOutputFile(logPath);
    process->start(python(), QStringList{QStringLiteral("-m"), QStringLiteral("dbusmock")} + arguments);
    // Stops waiting early if the process exits before it claims the name.
    const bool started = waitForName(busName, true, process.get());
    if (!started) {
        m_error = QStringLiteral("dbusmock did not claim %1 (run by %2): %3")
                      .arg(busName, python(), readLog(logPath).right(2000));
        // Ends the failed mock's group, so no half-started process stays behind.
        endProcessGroup(*process);
        return nullptr;
    }
    // The DBusMock takes the process. The returned pointer stays valid while the bus lives,
    // because the vector holds unique_ptrs and reallocation does not move the mocks themselves.
    m_mocks.push_back(std::make_unique<DBusMock>(std::move(process), m_connection, busName, mainPath));
    return m_mocks.back().get();
}

// The mock stays in m_mocks. No process is passed, so the wait ends only when the name leaves or
// mockStop passes.
bool PrivateBus::stopMock(DBusMock* mock) {
    mock->stop();
    return waitForName(mock->busName(), false, nullptr);
}

// A query that fails or times out counts as no owner.
bool PrivateBus::waitForName(const QString& busName, bool owned, const QProcess* process) {
    const auto hasOwner = [&] {
        QDBusMessage query = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
        query << busName;
        const QDBusMessage reply = m_connection.call(query, QDBus::Block, nameQueryMs);
        return reply.type() == QDBusMessage::ReplyMessage && reply.arguments().value(0).toBool();
    };
    const auto gaveUp = [&] { return process != nullptr && process->state() == QProcess::NotRunning; };
    // The name is checked once more after the wait, because waitUntil also returns true when the
    // process gave up.
    return waitUntil([&] { return hasOwner() == owned || gaveUp(); }, owned ? mockStart : mockStop) &&
           hasOwner() == owned;
}

} // namespace tolvenmark::testing
