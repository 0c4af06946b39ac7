#pragma once

#include "records/RestartRecord.h"
#include "support/Calendar.h"
#include "support/Date.h"

#include <QLocale>
#include <QString>
#include <cstddef>
#include <vector>

namespace tolvenmark {

// The restarts of one calendar month, as the History tab shows them under one header.
struct RestartMonth {
    Date start;                         // the first instant of the month
    QString title;                      // "March", or "March 2025" outside the current year
    std::vector<RestartRecord> records; // in history order
    // The section's place in the list: what tells apart two sections of one month, which records out of
    // date order (after a clock change) give.
    std::size_t position = 0;

    bool operator==(const RestartMonth&) const = default;
};

// The records, newest first as the history holds them, cut into runs of one calendar month each. Nothing is
// sorted: a record out of order opens a new section of its month. Titles are worked out against `now`.
std::vector<RestartMonth> restartMonths(const std::vector<RestartRecord>& records, const Calendar& calendar, Date now,
                                        const QLocale& locale);

} // namespace tolvenmark
