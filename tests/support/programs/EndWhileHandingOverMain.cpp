// Destroys the application object while a worker hands over what it made, and exits 0 unless that crashes.
//
//   tolvenmark_end_while_handing_over <ownThread|future> <n>
//
// ownThread: runOnOwnThread's worker is held at the n-th move or copy of its result; future: the worker that
// finishes a future from futureOnOwnThread is held at the n-th move or copy of the continuation that whenReady
// gave it. Held there, the worker waits until the application object is gone, then goes on. Exit status 3: the
// worker never came to that hand-over; 4: it did not end.
#include "support/OffMain.h"
#include "support/WhenReady.h"

#include <QCoreApplication>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

struct Hold {
    std::mutex mutex;
    std::condition_variable changed;
    std::thread::id mainThread;
    int at = 0;
    int handOvers = 0;
    bool held = false;
    bool applicationGone = false;
    bool workerEnded = false;

    template <class Predicate> bool waitFor(Predicate predicate) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, 20s, predicate);
    }
    void set(bool Hold::*flag) {
        {
            const std::lock_guard lock(mutex);
            this->*flag = true;
        }
        changed.notify_all();
    }
};

Hold hold;

// Counts its moves and copies on threads other than the main one, and holds the worker at the chosen one.
struct Probe {
    Probe() = default;
    Probe(const Probe&) { handOver(); }
    Probe(Probe&&) noexcept { handOver(); }
    Probe& operator=(const Probe&) = default;
    Probe& operator=(Probe&&) noexcept = default;
    ~Probe() = default;

    static void handOver() {
        if (std::this_thread::get_id() == hold.mainThread) {
            return;
        }
        std::unique_lock lock(hold.mutex);
        if (++hold.handOvers != hold.at) {
            return;
        }
        hold.held = true;
        hold.changed.notify_all();
        hold.changed.wait_for(lock, 20s, [] { return hold.applicationGone; });
    }
};

// Tells when the worker's own closure is released, which is after it handed over what it made.
std::shared_ptr<void> workerEnd() {
    return std::shared_ptr<void>(nullptr, [](void*) { hold.set(&Hold::workerEnded); });
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: tolvenmark_end_while_handing_over <ownThread|future> <n>\n", stderr);
        return 2;
    }
    const std::string path = argv[1];
    hold.at = std::atoi(argv[2]);
    hold.mainThread = std::this_thread::get_id();

    // The application object as a test's main holds it, on a stack that the exit handlers then reuse: whatever
    // still reaches for the object afterwards finds other bytes there.
    alignas(QCoreApplication) static unsigned char frame[sizeof(QCoreApplication)];
    auto* app = new (frame) QCoreApplication(argc, argv);
    std::promise<void> go;
    {
        QObject context;
        auto released = go.get_future().share();
        if (path == "ownThread") {
            tolvenmark::runOnOwnThread<Probe>(
                &context,
                [released, end = workerEnd()] {
                    released.wait();
                    return Probe{};
                },
                [](std::optional<Probe>) { std::puts("delivered"); });
        } else {
            tolvenmark::whenReady(tolvenmark::futureOnOwnThread<int>([released, end = workerEnd()] {
                                      released.wait();
                                      return 1;
                                  }),
                                  &context, [probe = Probe{}](int) { std::puts("delivered"); });
        }
        go.set_value();
        if (!hold.waitFor([] { return hold.held || hold.workerEnded; }) || !hold.held) {
            std::fprintf(stderr, "The worker made %d hand-overs, not %d\n", hold.handOvers, hold.at);
            return 3;
        }
    }
    app->~QCoreApplication();
    std::memset(frame, 0, sizeof frame);
    hold.set(&Hold::applicationGone);
    return hold.waitFor([] { return hold.workerEnded; }) ? 0 : 4;
}
