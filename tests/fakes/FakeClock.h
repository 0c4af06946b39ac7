#pragma once

#include "support/Date.h"

#include <memory>

namespace tolvenmark::testing {

// A wall clock the test sets. Copies share one time, so a copy handed to a service as its `Clock` follows
// every later set() or advance() of the test's own copy.
class FakeClock {
public:
    // 2026-05-10 12:00:00 UTC: a fixed, ordinary day unless a test picks another.
    explicit FakeClock(Date start = Date{800107200.0});

    Date now() const { return *m_now; }
    Date operator()() const { return *m_now; }
    Clock clock() const { return *this; }

    void set(Date date) { *m_now = date; }
    void advance(double seconds) { m_now->seconds += seconds; }

private:
    std::shared_ptr<Date> m_now;
};

} // namespace tolvenmark::testing
