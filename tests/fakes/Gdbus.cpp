/*
 * Runs gdbus as a child in its own process group and records its output and outcome from Qt
 * signals, which the event loop delivers while wait() runs.
 */
#include "fakes/Gdbus.h"

#include "fakes/ProcessGroup.h"
#include "fakes/WaitUntil.h"

namespace tolvenmark::testing {

Gdbus::Gdbus(const QString& address, const QString& command, const QStringList& arguments)
    : m_process(std::make_unique<QProcess>()) {
    runInOwnProcessGroup(*m_process);
    QObject::connect(m_process.get(), &QProcess::finished, m_process.get(), [this](int code, QProcess::ExitStatus how) {
        m_output = QString::fromUtf8(m_process->readAllStandardOutput());
        m_errorOutput = QString::fromUtf8(m_process->readAllStandardError());
        m_succeeded = how == QProcess::NormalExit && code == 0;
        m_finished = true;
    });
    // Only a failed start is marked finished, so wait() returns at once with succeeded() false and
    // the reason in errorOutput().
    QObject::connect(m_process.get(), &QProcess::errorOccurred, m_process.get(), [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            m_errorOutput = QStringLiteral("gdbus could not be started: ") + m_process->errorString();
            m_finished = true;
        }
    });
    // The command comes first, then the bus address, then the caller's arguments.
    m_process->start(QStringLiteral("gdbus"), QStringList{command, QStringLiteral("--address"), address} + arguments);
}

Gdbus::~Gdbus() {
    endProcessGroup(*m_process);
}

bool Gdbus::wait() {
    return waitUntil([this] { return m_finished; });
}

} // namespace tolvenmark::testing
