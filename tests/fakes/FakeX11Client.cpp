/*
 * Starts the fake X client program in a process group of its own, passing it the display and
 * optional flags, and takes the window id from the first line it prints; the destructor ends the
 * whole group.
 */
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
    // Example: display ":5", pid 42 and no class give the arguments ":5 --pid 42".
    start(arguments);
}

FakeX11Client::FakeX11Client(const std::string& display, const std::string& windowClass, bool keepsOpen)
    : m_process(std::make_unique<QProcess>()) {
    // "self" asks the client to name its own process as the window's.
    start({QString::fromStdString(display), QStringLiteral("--pid"), QStringLiteral("self"), QStringLiteral("--class"),
           QString::fromStdString(windowClass), QStringLiteral("--keep-open"),
           keepsOpen ? QStringLiteral("yes") : QStringLiteral("no")});
}

void FakeX11Client::start(const QStringList& arguments) {
    runInOwnProcessGroup(*m_process);
    m_process->setStandardErrorFile(QProcess::nullDevice());
    m_process->start(QStringLiteral(TOLVENMARK_FAKE_X11_CLIENT), arguments);
    // No first line leaves m_window at 0, and so does a line toUInt cannot parse, so isRunning()
    // then reports false.
    if (const auto window = firstLineOf(*m_process)) {
        m_window = window->trimmed().toUInt();
    }
}

std::string FakeX11Client::programPath() {
    return TOLVENMARK_FAKE_X11_CLIENT;
}

FakeX11Client::~FakeX11Client() {
    endProcessGroup(*m_process);
}

pid_t FakeX11Client::pid() const {
    return static_cast<pid_t>(m_process->processId());
}

} // namespace tolvenmark::testing
