/*
 * Routes SIGINT and SIGTERM through a socket pair. The handler writes the signal number as one
 * byte into one end of a process-wide pair. A QSocketNotifier on the other end reads the byte in
 * the event loop and emits terminationRequested with it. The destructor puts both signals back to
 * their default action.
 */
#include "platform/session/TerminationSignals.h"

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace tolvenmark {

namespace {

// Shared by every instance: the first constructor creates the pair, later ones reuse it, and it is
// never closed.
int signalSockets[2] = {-1, -1};

void onSignal(int number) {
    // The handler may interrupt code that is about to read errno.
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    // write may be called from a signal handler; if it fails, that signal is simply lost.
    [[maybe_unused]] const auto written = ::write(signalSockets[0], &byte, 1);
    errno = savedErrno;
}

} // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
    // When the pair cannot be made, no handler is installed and both signals keep their default
    // action.
    if (signalSockets[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalSockets) != 0) {
        return;
    }
    m_notifier = std::make_unique<QSocketNotifier>(signalSockets[1], QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &TerminationSignals::onReadable);
    struct sigaction action{};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART lets system calls interrupted by the signal carry on instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

TerminationSignals::~TerminationSignals() {
    struct sigaction action{};
    action.sa_handler = SIG_DFL;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

void TerminationSignals::onReadable() {
    unsigned char byte = 0;
    // One byte is read per wake-up; bytes left in the socket keep the notifier firing, so each
    // queued signal is emitted once.
    if (::read(signalSockets[1], &byte, 1) == 1) {
        Q_EMIT terminationRequested(byte);
    }
}

} // namespace tolvenmark
