/*
 * Runs scheduled tasks on a virtual timeline that moves only when advance() or runNext() is
 * called. Each schedule adds an Entry and a Request. The handle it returns holds the entry weakly,
 * so cancelling or querying it after the task ran or was dropped just finds it inactive. runUntil
 * repeatedly takes the earliest active entry, moves time (and the optional FakeClock) to it and
 * runs it, so a task scheduled by another task also runs if it falls due before the target. The
 * State is shared by the lambdas from scheduling(), which keeps them working for as long as any
 * copy exists.
 */
#include "fakes/FakeScheduler.h"

#include <algorithm>
#include <utility>

namespace tolvenmark::testing {

namespace {

struct Entry {
    Task task;
    double dueAt = 0;
    // The entry's index among all requests, used to break ties between entries due at the same
    // moment.
    std::size_t order = 0;
    bool active = true;
};

} // namespace

struct FakeScheduler::State {
    std::optional<FakeClock> clock;
    double now = 0;
    std::vector<std::shared_ptr<Entry>> entries;
    std::vector<Request> requests;

    TaskHandle schedule(double seconds, Task task, Variant variant) {
        auto entry = std::make_shared<Entry>();
        entry->task = std::move(task);
        // A negative delay counts as 0, but the Request keeps the raw seconds.
        entry->dueAt = now + std::max(0.0, seconds);
        entry->order = requests.size();
        entries.push_back(entry);
        // Held weakly so that the handle does not keep the entry alive. Once the entry has been
        // erased, cancel does nothing and the handle reports inactive.
        const std::weak_ptr<Entry> weak = entry;
        TaskHandle handle(
            [weak] {
                if (const auto e = weak.lock()) {
                    e->active = false;
                }
            },
            [weak] {
                const auto e = weak.lock();
                return e && e->active;
            });
        // requests keeps every schedule ever made, including tasks that were cancelled or have
        // already run.
        requests.push_back(Request{seconds, variant, entry->dueAt, handle});
        return handle;
    }

    std::shared_ptr<Entry> nextPending() const {
        std::shared_ptr<Entry> next;
        for (const auto& e : entries) {
            // When two entries are both due at 5, the one scheduled first (lower order) wins.
            if (e->active && (!next || e->dueAt < next->dueAt || (e->dueAt == next->dueAt && e->order < next->order))) {
                next = e;
            }
        }
        return next;
    }

    void moveTo(double time) {
        // The clock only moves forward, never back.
        if (clock && time > now) {
            clock->advance(time - now);
        }
        now = std::max(now, time);
    }

    void runUntil(double target) {
        // Cancelled entries are dropped before the search.
        std::erase_if(entries, [](const auto& e) { return !e->active; });
        // The next entry is looked up again after each task, since a task may have scheduled an
        // earlier one.
        for (auto next = nextPending(); next && next->dueAt <= target; next = nextPending()) {
            moveTo(next->dueAt);
            next->active = false;
            // Keep the entry alive while its task runs: the task may schedule or cancel others.
            const Task task = std::move(next->task);
            // The entry is erased before its task runs, so pendingCount() inside the task does not
            // include it.
            std::erase(entries, next);
            task();
        }
        // Time ends at the target even when nothing was due.
        moveTo(target);
    }
};

FakeScheduler::FakeScheduler() : m_state(std::make_shared<State>()) {}

FakeScheduler::FakeScheduler(FakeClock clock) : FakeScheduler() {
    m_state->clock = std::move(clock);
}

TaskScheduling FakeScheduler::scheduling() const {
    // Each lambda keeps the State alive on its own.
    const std::shared_ptr<State> state = m_state;
    return TaskScheduling{
        [state](double seconds, Task task) { return state->schedule(seconds, std::move(task), Variant::after); },
        [state](double seconds, Task task) {
            return state->schedule(seconds, std::move(task), Variant::afterThroughSuspend);
        },
    };
}

void FakeScheduler::advance(double seconds) {
    // A negative advance counts as 0, yet it still runs tasks already due now, such as ones
    // scheduled with 0 seconds.
    m_state->runUntil(m_state->now + std::max(0.0, seconds));
}

bool FakeScheduler::runNext() {
    const auto next = m_state->nextPending();
    if (!next) {
        return false;
    }
    // Every task due up to that moment runs, which includes ties and any 0-delay tasks they
    // schedule.
    m_state->runUntil(next->dueAt);
    return true;
}

double FakeScheduler::elapsed() const {
    return m_state->now;
}

const std::vector<FakeScheduler::Request>& FakeScheduler::requests() const {
    return m_state->requests;
}

std::optional<FakeScheduler::Request> FakeScheduler::lastRequest() const {
    if (m_state->requests.empty()) {
        return std::nullopt;
    }
    return m_state->requests.back();
}

std::size_t FakeScheduler::pendingCount() const {
    // Cancelled entries that have not yet been erased are not counted.
    return static_cast<std::size_t>(std::ranges::count_if(m_state->entries, [](const auto& e) { return e->active; }));
}

std::optional<double> FakeScheduler::nextDue() const {
    const auto next = m_state->nextPending();
    if (!next) {
        return std::nullopt;
    }
    // The result is relative to now: with now at 3 and the next task due at 5, it gives 2.
    return next->dueAt - m_state->now;
}

} // namespace tolvenmark::testing
