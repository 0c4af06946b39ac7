#pragma once

#include "health/MemoryPressure.h"
#include "records/RestartRecord.h"
#include "support/Calendar.h"

#include <QLocale>
#include <QString>
#include <optional>

namespace tolvenmark {

// The words of one restart in the History tab.

// "Mar 5 · Restarted": the day the machine started again and how the restart came about.
QString restartKindLine(const RestartRecord& record, const Calendar& calendar, const QLocale& locale);
// "after 9 days": how long the machine had been up at its last reading before the restart.
QString restartUptimeLine(const RestartRecord& record, const QLocale& locale);
// The reason stored with a restart chosen here, as it was written then.
std::optional<QString> restartReasonLine(const RestartRecord& record);
// Why there is no reading after the restart: when it will be taken, or that none came; none once read.
std::optional<QString> restartAfterNote(const RestartRecord& record, const Calendar& calendar, const QLocale& locale);

// One compared reading: the value before, the value after when there is one, and whether the restart improved
// it (strictly less swap, strictly more free disk).
struct ReadingChange {
    QString before;
    std::optional<QString> after;
    bool improved = false;
    double barBefore = 0;
    std::optional<double> barAfter;

    bool operator==(const ReadingChange&) const = default;
};
ReadingChange swapChange(const RestartRecord& record, const QLocale& locale);
// None when the reading before has no free-disk value.
std::optional<ReadingChange> freeDiskChange(const RestartRecord& record, const QLocale& locale);

// "green", "yellow", "red".
QString pressureColorWord(MemoryPressure pressure);
// "Memory pressure yellow" or "Memory pressure yellow, then green": what the pressure cells read aloud.
QString pressureSpokenText(MemoryPressure before, std::optional<MemoryPressure> after);

// The pressure after the restart, once read.
std::optional<MemoryPressure> pressureAfter(const RestartRecord& record);

} // namespace tolvenmark
