/*
 * Creates the one shared time that every copy of this clock reads and changes.
 */
#include "fakes/FakeClock.h"

namespace tolvenmark::testing {

FakeClock::FakeClock(Date start) : m_now(std::make_shared<Date>(start)) {}

} // namespace tolvenmark::testing
