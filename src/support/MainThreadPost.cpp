#include "support/MainThreadPost.h"

#include <QCoreApplication>
#include <QObject>
#include <QThread>
#include <memory>
#include <mutex>
#include <utility>

namespace tolvenmark {

namespace {

// One per process: a worker of any owner reaches it, and it must outlive the application object and the exit
// handlers, during which detached threads may still post. So it is never destroyed.
struct Mailbox {
    std::mutex mutex;
    QObject* receiver = nullptr; // lives on the main thread; none once the application began to end
};

Mailbox& mailbox() {
    static Mailbox* const box = new Mailbox;
    return *box;
}

// The first thing the application object's destructor does (a post routine), on the main thread: a worker either
// queued its call before, or finds the mailbox closed. Calls still queued go with the receiver, on this thread.
void closeMailbox() {
    QObject* receiver = nullptr;
    {
        const std::lock_guard lock(mailbox().mutex);
        receiver = std::exchange(mailbox().receiver, nullptr);
    }
    delete receiver;
}

} // namespace

void openMainThreadPost() {
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr || QCoreApplication::closingDown()) {
        return;
    }
    Q_ASSERT(QThread::currentThread() == app->thread());
    Mailbox& box = mailbox();
    const std::lock_guard lock(box.mutex);
    if (box.receiver == nullptr) {
        box.receiver = new QObject;
        qAddPostRoutine(closeMailbox);
    }
}

bool postToMainThread(std::function<void()> call) {
    Mailbox& box = mailbox();
    {
        // Moving a std::function runs none of the code it holds, so the lock is held only for the queueing.
        const std::lock_guard lock(box.mutex);
        if (box.receiver != nullptr) {
            QMetaObject::invokeMethod(box.receiver, std::move(call), Qt::QueuedConnection);
            return true;
        }
    }
    static_cast<void>(std::make_unique<std::function<void()>>(std::move(call)).release());
    return false;
}

} // namespace tolvenmark
