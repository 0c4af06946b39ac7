#pragma once

#include "fakes/FakeClock.h"
#include "support/MainThreadTask.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

namespace tolvenmark::testing {

// A TaskScheduling whose tasks run only when the test advances time. It records every request (delay and
// variant) and, when given a FakeClock, moves that clock along so a task sees the time it was due at.
// Copies of scheduling() share the scheduler's state and stay valid after the FakeScheduler is gone.
class FakeScheduler {
public:
    enum class Variant { after, afterThroughSuspend };

    struct Request {
        double delay;
        Variant variant;
        double dueAt; // on the scheduler's own timeline, which starts at 0
        TaskHandle handle;

        bool isActive() const { return handle.isActive(); }
    };

    FakeScheduler();
    explicit FakeScheduler(FakeClock clock);

    TaskScheduling scheduling() const;

    // Moves time forward, running every task that falls due on the way in order of due time (ties in the
    // order they were scheduled), including tasks scheduled by those tasks. advance(0) runs what is due now.
    void advance(double seconds);
    // Advances exactly to the next pending task and runs it (and any other task due then); false when none.
    bool runNext();

    double elapsed() const;
    // Every request ever made, in order; cancelled and finished ones stay with isActive() false.
    const std::vector<Request>& requests() const;
    std::optional<Request> lastRequest() const;
    std::size_t pendingCount() const;
    // Delay until the earliest pending task, from now.
    std::optional<double> nextDue() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace tolvenmark::testing
