#pragma once

#include "fakes/FakeClock.h"
#include "records/ReminderControl.h"

#include <vector>

namespace tolvenmark::testing {

// The reminder scheduler as the status reporter sees it: a decision and an engine the test sets, and snoozes that
// are stored in the engine's state as the scheduler stores them, with the change signals of each.
class FakeReminders : public ReminderControl {
public:
    explicit FakeReminders(FakeClock clock) : m_clock(std::move(clock)) {}

    std::optional<ReminderDecision> decision() const override { return m_decision; }
    const ReminderEngine& engine() const override { return m_engine; }
    std::optional<Snooze> activeSnooze() const override {
        const auto& snooze = m_engine.state.snooze;
        if (snooze && snooze->until > m_clock.now()) {
            return snooze;
        }
        return std::nullopt;
    }
    void snooze(SnoozeOption option) override {
        snoozed.push_back(option);
        if (keepsSnoozes) {
            m_engine.snooze(Snooze::make(option, m_clock.now(), m_engine.rules, m_engine.calendar));
        }
        Q_EMIT engineChanged();
    }

    void setDecision(std::optional<ReminderDecision> decision) {
        if (decision != m_decision) {
            m_decision = std::move(decision);
            Q_EMIT decisionChanged();
        }
    }
    // Changes the engine as the scheduler would, and tells.
    template <class Change> void changeEngine(Change change) {
        change(m_engine);
        Q_EMIT engineChanged();
    }

    std::vector<SnoozeOption> snoozed;
    bool keepsSnoozes = true; // false: as if each snooze had ended by the time it is read

private:
    FakeClock m_clock;
    std::optional<ReminderDecision> m_decision;
    ReminderEngine m_engine;
};

} // namespace tolvenmark::testing
