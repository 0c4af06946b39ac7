#pragma once

#include <QObject>
#include <memory>

class QSocketNotifier;

namespace tolvenmark {

// A one-shot timer on CLOCK_BOOTTIME, so its delay includes time spent in suspend.
class BootClockTimer : public QObject {
    Q_OBJECT

public:
    explicit BootClockTimer(QObject* parent = nullptr);
    ~BootClockTimer() override;

    // Arms the timer; false when the kernel refused (then `fired` will not come).
    bool start(double seconds);
    void stop();
    bool isActive() const { return m_active; }
    int descriptor() const { return m_fd; }

Q_SIGNALS:
    void fired();

private:
    void onReadable();

    int m_fd = -1;
    bool m_active = false;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace tolvenmark
