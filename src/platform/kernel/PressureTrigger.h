#pragma once

#include "platform/FileSystemRoot.h"

#include <QObject>
#include <expected>
#include <memory>
#include <string>
#include <string_view>

class QSocketNotifier;

namespace tolvenmark {

// Why no trigger could be set: the pressure file could not be opened for writing (no PSI, or an old kernel
// that makes it read-only), or the kernel refused the trigger (EPERM for unprivileged users before 6.5 or
// with a window that is not a multiple of 2 s; EINVAL for a malformed one; EOPNOTSUPP with psi=0).
struct PressureTriggerError {
    enum class Kind { unavailable, refused };
    Kind kind;
    int error = 0; // errno

    bool operator==(const PressureTriggerError&) const = default;
    std::string text() const; // "unavailable(errno: 2)", "refused(errno: 1)"
};

// A kernel memory-pressure trigger (Documentation/accounting/psi.rst, "Monitoring for pressure
// thresholds"): the kernel wakes us through POLLPRI when tasks stalled on memory for longer than the
// threshold within one window. It only says "look now"; the level comes from a fresh reading.
class PressureTrigger : public QObject {
    Q_OBJECT

public:
    // 40 ms of "some" stall within 2 s (2 %): below half the warning's share of a period, so that any period
    // that can count towards a level wakes the reader, which then follows the stall with readings of its own.
    // The kernel checks unprivileged triggers only at its averaging work, which a reader of the file can run
    // first, so under steady stall the trigger fires on part of the periods only. A 2 s window is one
    // unprivileged users may set (kernel 6.5 and later).
    static constexpr std::string_view defaultThreshold = "some 40000 2000000";

    static std::expected<std::unique_ptr<PressureTrigger>, PressureTriggerError>
    open(const FileSystemRoot& root = {}, std::string_view threshold = defaultThreshold);

    // The kernel's side alone: a descriptor with the trigger set, owned by the caller. No Qt, so a forked
    // child may call it.
    static std::expected<int, PressureTriggerError> openDescriptor(const FileSystemRoot& root,
                                                                   std::string_view threshold);

    // Watches `fd` (owned from now on) for POLLPRI.
    explicit PressureTrigger(int fd, QObject* parent = nullptr);
    ~PressureTrigger() override;

    PressureTrigger(const PressureTrigger&) = delete;
    PressureTrigger& operator=(const PressureTrigger&) = delete;

Q_SIGNALS:
    void fired();

private:
    int m_fd;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace tolvenmark
