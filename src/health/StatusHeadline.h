#pragma once

#include "health/HealthReason.h"
#include "health/HealthSnapshot.h"

#include <QLocale>
#include <QString>
#include <optional>

namespace tolvenmark {

// The status headline: "Checking…" before the first reading (whatever reason is passed), "All good" with
// no reason, else the reason's headline. The caller computes `reason` from the same snapshot.
QString statusHeadline(const std::optional<HealthSnapshot>& snapshot, const std::optional<HealthReason>& reason,
                       const QLocale& locale = QLocale());

} // namespace tolvenmark
