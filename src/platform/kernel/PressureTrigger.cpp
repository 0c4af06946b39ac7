/*
 * Sets a kernel memory-pressure trigger and turns its wake-ups into a Qt signal. openDescriptor
 * opens the pressure file and writes the threshold into it, and open wraps the resulting
 * descriptor in a PressureTrigger. The object watches that descriptor with a QSocketNotifier,
 * re-emits its activation as fired, and owns the descriptor until destruction closes it.
 */
#include "platform/kernel/PressureTrigger.h"

#include <QSocketNotifier>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace tolvenmark {

std::string PressureTriggerError::text() const {
    return std::string(kind == Kind::unavailable ? "unavailable" : "refused") + "(errno: " + std::to_string(error) +
           ")";
}

std::expected<int, PressureTriggerError> PressureTrigger::openDescriptor(const FileSystemRoot& root,
                                                                         std::string_view threshold) {
    const std::string path = root.path("/proc/pressure/memory");
    const int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return std::unexpected(PressureTriggerError{PressureTriggerError::Kind::unavailable, errno});
    }
    // The kernel takes the trigger in one write, terminating NUL included (as its documentation does).
    const std::string text(threshold);
    ssize_t written = 0;
    do {
        // Retried while a signal interrupts the write; any other failure counts as the kernel
        // refusing the trigger.
        written = ::write(fd, text.c_str(), text.size() + 1);
    } while (written < 0 && errno == EINTR);
    if (written < 0) {
        // errno is taken before close, which may overwrite it.
        const int error = errno;
        ::close(fd);
        return std::unexpected(PressureTriggerError{PressureTriggerError::Kind::refused, error});
    }
    return fd;
}

std::expected<std::unique_ptr<PressureTrigger>, PressureTriggerError>
PressureTrigger::open(const FileSystemRoot& root, std::string_view threshold) {
    const auto fd = openDescriptor(root, threshold);
    if (!fd) {
        return std::unexpected(fd.error());
    }
    return std::make_unique<PressureTrigger>(*fd);
}

// Emits fired each time the notifier reports the descriptor, with no reading of its own; the
// receiver takes the reading.
PressureTrigger::PressureTrigger(int fd, QObject* parent)
    : QObject(parent), m_fd(fd), m_notifier(std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Exception)) {
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &PressureTrigger::fired);
}

PressureTrigger::~PressureTrigger() {
    m_notifier.reset(); // stop watching before the descriptor goes
    ::close(m_fd);
}

} // namespace tolvenmark
