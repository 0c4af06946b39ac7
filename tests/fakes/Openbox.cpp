/*
 * Starts openbox on a display in its own process group, counted as started once its startup
 * command echoes a marker; Paused stops it with SIGSTOP until its guard ends or 5 s pass.
 */
#include "fakes/Openbox.h"

#include "fakes/ProcessGroup.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <csignal>

namespace tolvenmark::testing {

namespace {

constexpr int startupLimitMs = 30000;
constexpr char startedLine[] = "openbox-started";

} // namespace

Openbox::Openbox(const std::string& display) {
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    // Without openbox, m_process stays null and m_started false, which isRunning() and the
    // destructor both check before using the process.
    if (openbox.isEmpty()) {
        return;
    }
    m_process = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), QString::fromStdString(display));
    m_process->setProcessEnvironment(environment);
    m_process->setStandardErrorFile(QProcess::nullDevice());
    runInOwnProcessGroup(*m_process);
    // openbox runs the --startup command after it took over the windows already there, just before it starts
    // working off events; the command writes on openbox's standard output, which openbox shares with its
    // messages.
    m_process->start(openbox, {QStringLiteral("--sm-disable"), QStringLiteral("--startup"),
                               QStringLiteral("echo ") + QLatin1String(startedLine)});
    // Waits up to startupLimitMs (30 s) for an output line equal to the marker; a timeout leaves
    // isRunning() false.
    m_started = lineOf(
                    *m_process, [](const QByteArray& line) { return line == startedLine; }, startupLimitMs)
                    .has_value();
}

Openbox::~Openbox() {
    if (m_process) {
        endProcessGroup(*m_process);
    }
}

bool Openbox::isRunning() const {
    return m_started && m_process->state() != QProcess::NotRunning;
}

// A pid of 0, when openbox is not running, skips both the signal and the thread, so the destructor
// finds nothing to join.
Openbox::Paused::Paused(const Openbox& openbox) : m_pid(openbox.isRunning() ? openbox.m_process->processId() : 0) {
    if (m_pid <= 0) {
        return;
    }
    ::kill(static_cast<pid_t>(m_pid), SIGSTOP);
    // The thread sends SIGCONT whether the destructor woke it or the 5 s limit ran out; the
    // predicate covers a notification sent before the wait began.
    m_limit = std::thread([this] {
        std::unique_lock lock(m_mutex);
        m_ended.wait_for(lock, std::chrono::seconds(5), [this] { return m_done; });
        ::kill(static_cast<pid_t>(m_pid), SIGCONT);
    });
}

Openbox::Paused::~Paused() {
    if (!m_limit.joinable()) {
        return;
    }
    {
        const std::lock_guard lock(m_mutex);
        m_done = true;
    }
    m_ended.notify_one();
    m_limit.join();
}

} // namespace tolvenmark::testing
