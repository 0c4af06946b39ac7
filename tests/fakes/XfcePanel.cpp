/*
 * Runs the Xfce settings daemon and xfce4-panel against a test display and bus, both sharing a
 * home inside a temporary folder. It counts as running once the panel's tray has registered as a
 * status-notifier host. The daemon's path comes from its D-Bus service file. Each process starts
 * in its own process group. The constructor polls the StatusNotifierWatcher every 20 ms on a
 * separate connection until registered or the limit passes. The destructor ends the panel before
 * the daemon.
 */
#include "fakes/XfcePanel.h"

#include "fakes/ProcessGroup.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QThread>

namespace tolvenmark::testing {

namespace {

constexpr int startupLimitMs = 30000;

// Where the settings daemon is installed, as its D-Bus service file says.
QString settingsDaemon() {
    QFile service(QStringLiteral("/usr/share/dbus-1/services/org.xfce.Xfconf.service"));
    if (!service.open(QIODevice::ReadOnly)) {
        return {};
    }
    // Returns the first Exec= value, trimmed; an empty result, as when the service file is
    // missing, makes the constructor give up.
    for (const QByteArray& line : service.readAll().split('\n')) {
        if (line.startsWith("Exec=")) {
            return QString::fromUtf8(line.mid(5).trimmed());
        }
    }
    return {};
}

// Whether the panel's tray has registered itself as a status-notifier host; asked on a connection of the
// fake's own, so that the test's session bus connection learns nothing early.
bool hostRegistered(const QString& busAddress) {
    const QString name = QStringLiteral("tolvenmark-xfce-panel-probe");
    bool registered = false;
    {
        // The scope destroys the interface and this handle before disconnectFromBus drops the
        // name, so each call opens a new connection instead of reusing the last.
        QDBusConnection bus = QDBusConnection::connectToBus(busAddress, name);
        QDBusInterface watcher(QStringLiteral("org.kde.StatusNotifierWatcher"),
                               QStringLiteral("/StatusNotifierWatcher"),
                               QStringLiteral("org.kde.StatusNotifierWatcher"), bus);
        // 250 ms keeps a probe short while nothing answers, leaving room for many probes within
        // the limit.
        watcher.setTimeout(250);
        // The watcher's name is checked first, so the property is read only when the service
        // exists.
        registered = bus.interface()->isServiceRegistered(QStringLiteral("org.kde.StatusNotifierWatcher")) &&
                     watcher.property("IsStatusNotifierHostRegistered").toBool();
    }
    QDBusConnection::disconnectFromBus(name);
    return registered;
}

} // namespace

XfcePanel::XfcePanel(const std::string& display, const QString& busAddress)
    : m_display(display), m_busAddress(busAddress) {
    const QString daemon = settingsDaemon();
    // Both programs must exist; otherwise nothing starts and m_running stays false.
    if (QStandardPaths::findExecutable(QStringLiteral("xfce4-panel")).isEmpty() || !QFileInfo(daemon).isExecutable()) {
        return;
    }
    // The settings daemon first: without a bus that starts services, nothing else would.
    m_settings = start(daemon);
    m_panel = start(QStandardPaths::findExecutable(QStringLiteral("xfce4-panel")));
    // If only one started, the destructor still ends it.
    if (!m_settings || !m_panel) {
        return;
    }
    const QDeadlineTimer deadline(startupLimitMs);
    while (!deadline.hasExpired()) {
        if (hostRegistered(m_busAddress)) {
            m_running = true;
            return;
        }
        QThread::msleep(20);
    }
}

XfcePanel::~XfcePanel() {
    // Ends the panel before the daemon; a null entry was never started.
    for (auto* process : {m_panel.get(), m_settings.get()}) {
        if (process) {
            endProcessGroup(*process);
        }
    }
}

std::unique_ptr<QProcess> XfcePanel::start(const QString& program) {
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), QString::fromStdString(m_display));
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_busAddress);
    // Both programs get the same HOME and XDG folders inside m_home, so they share one
    // configuration for this test.
    environment.insert(QStringLiteral("HOME"), m_home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.file(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), m_home.file(QStringLiteral("cache")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), m_home.file(QStringLiteral("data")));
    process->setProcessEnvironment(environment);
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    runInOwnProcessGroup(*process);
    process->start(program, {});
    // On failure the QProcess is destroyed with the unique_ptr and null is returned.
    if (!process->waitForStarted(startupLimitMs)) {
        return nullptr;
    }
    return process;
}

} // namespace tolvenmark::testing
