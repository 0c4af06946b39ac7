#include "fakes/FakeX11Client.h"

#include "fakes/ProcessGroup.h"

#include <QProcess>

namespace tolvenmark::testing {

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
    if (const auto window = firstLineOf(*m_process)) {
        m_window = window->trimmed().toUInt();
    }
}

FakeX11Client::~FakeX11Client() {
    endProcessGroup(*m_process);
}

pid_t FakeX11Client::pid() const {
    return static_cast<pid_t>(m_process->processId());
}

} // namespace tolvenmark::testing
