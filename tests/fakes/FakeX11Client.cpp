#include "fakes/FakeX11Client.h"

#include "fakes/ProcessGroup.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <algorithm>

namespace tolvenmark::testing {

namespace {

constexpr int startupLimitMs = 15000;

} // namespace

FakeX11Client::FakeX11Client(const std::string& display, std::optional<pid_t> namedPid, const std::string& windowClass)
    : m_process(std::make_unique<QProcess>()) {
    QStringList arguments{QString::fromStdString(display)};
    if (namedPid) {
        arguments << QStringLiteral("--pid") << QString::number(*namedPid);
    }
    if (!windowClass.empty()) {
        arguments << QStringLiteral("--class") << QString::fromStdString(windowClass);
    }
    runInOwnProcessGroup(*m_process);
    m_process->setStandardErrorFile(QProcess::nullDevice());
    m_process->start(QStringLiteral(TOLVENMARK_FAKE_X11_CLIENT), arguments);
    const QDeadlineTimer deadline(startupLimitMs);
    QByteArray out;
    while (!out.contains('\n') && !deadline.hasExpired() && m_process->state() != QProcess::NotRunning) {
        m_process->waitForReadyRead(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
        out += m_process->readAllStandardOutput();
    }
    if (out.contains('\n')) {
        m_window = out.trimmed().toUInt();
    }
}

FakeX11Client::~FakeX11Client() {
    endProcessGroup(*m_process);
}

pid_t FakeX11Client::pid() const {
    return static_cast<pid_t>(m_process->processId());
}

} // namespace tolvenmark::testing
