#pragma once

#include "records/MacStatus.h"
#include "support/Date.h"

#include <QString>
#include <string>

namespace tolvenmark {

// A time as "Status.json" writes it: ISO 8601 in UTC, whole seconds (the fraction dropped), "2024-01-15T19:00:00Z".
QString statusTimeText(Date date);

// "Status.json": one object, pretty-printed with its keys sorted, absent optionals left out, the enumerations by
// name, "/" written as is and byte counts exact to the last digit. Unlike the stored files it is meant for
// scripts and is never read back.
std::string encodeMacStatus(const MacStatus& status);

} // namespace tolvenmark
