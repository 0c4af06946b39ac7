#pragma once

#include <QObject>
#include <memory>

class QSocketNotifier;

namespace tolvenmark {

// Turns SIGINT and SIGTERM into a Qt signal on the main thread (through a socket pair), so the app quits
// through its event loop instead of dying mid-write.
class TerminationSignals : public QObject {
    Q_OBJECT

public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

Q_SIGNALS:
    void terminationRequested(int signalNumber);

private:
    void onReadable();

    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace tolvenmark
