#include "settingswindow/HistoryTexts.h"

#include "health/Formatters.h"
#include "records/RestartHistory.h"
#include "settingswindow/OptionLabels.h"
#include "support/DateSkeleton.h"
#include "support/Text.h"

namespace tolvenmark {

namespace {

QString kindText(const RestartRecord::Kind& kind, const QLocale& locale) {
    if (kind.is<RestartRecord::Kind::Suggested>()) {
        //: Restart history: a restart chosen in the app
        return localized("HistorySettings", "Restarted from Tolvenmark");
    }
    if (const auto* startedUp = kind.as<RestartRecord::Kind::StartedUp>()) {
        //: Restart history: a boot after the Mac was off, e.g. Started up after 11 hours off
        return localized("HistorySettings", "Started up after %1 off").arg(formatUptime(startedUp->offFor, locale));
    }
    //: Restart history: any other restart
    return localized("HistorySettings", "Restarted");
}

const RestartReading* readingAfter(const RestartRecord& record) {
    const auto* read = record.after.as<RestartRecord::After::Read>();
    return read ? &read->reading : nullptr;
}

} // namespace

QString restartKindLine(const RestartRecord& record, const Calendar& calendar, const QLocale& locale) {
    return formatDateSkeleton(record.boot.date, "MMMd", calendar, locale) + QStringLiteral(" · ") +
           kindText(record.kind, locale);
}

QString restartUptimeLine(const RestartRecord& record, const QLocale& locale) {
    //: Restart history: the uptime before a restart, e.g. after 9 days
    return localized("HistorySettings", "after %1").arg(formatUptime(record.before.uptime, locale));
}

std::optional<QString> restartReasonLine(const RestartRecord& record) {
    const auto* suggested = record.kind.as<RestartRecord::Kind::Suggested>();
    return suggested ? suggested->reason : std::nullopt;
}

std::optional<QString> restartAfterNote(const RestartRecord& record, const Calendar& calendar, const QLocale& locale) {
    if (record.after.is<RestartRecord::After::Pending>()) {
        const Date due = record.boot.date + RestartHistory::afterFrom;
        //: Restart history: when the reading after a restart is taken, e.g. After reading at 09:55
        return localized("HistorySettings", "After reading at %1").arg(shortTimeText(due, calendar, locale));
    }
    if (record.after.is<RestartRecord::After::Missed>()) {
        //: Restart history: no reading came in the hour after boot
        return localized("HistorySettings", "No after reading in the first hour");
    }
    return std::nullopt;
}

ReadingChange swapChange(const RestartRecord& record, const QLocale& locale) {
    ReadingChange change;
    const std::uint64_t before = record.before.swapUsed;
    change.before = formatMemoryBytes(before, locale);
    change.barBefore = static_cast<double>(before);
    if (const RestartReading* after = readingAfter(record)) {
        change.after = formatMemoryBytes(after->swapUsed, locale);
        change.improved = after->swapUsed < before;
        change.barAfter = static_cast<double>(after->swapUsed);
    }
    return change;
}

std::optional<ReadingChange> freeDiskChange(const RestartRecord& record, const QLocale& locale) {
    if (!record.before.freeDisk) {
        return std::nullopt;
    }
    ReadingChange change;
    const std::int64_t before = *record.before.freeDisk;
    change.before = formatDiskBytes(before, locale);
    change.barBefore = static_cast<double>(before);
    const RestartReading* after = readingAfter(record);
    if (after && after->freeDisk) {
        change.after = formatDiskBytes(*after->freeDisk, locale);
        change.improved = before < *after->freeDisk;
        change.barAfter = static_cast<double>(*after->freeDisk);
    }
    return change;
}

std::optional<MemoryPressure> pressureAfter(const RestartRecord& record) {
    const RestartReading* after = readingAfter(record);
    return after ? std::optional(after->pressure) : std::nullopt;
}

QString pressureColorWord(MemoryPressure pressure) {
    switch (pressure) {
    case MemoryPressure::normal:
        //: Memory pressure colour
        return localized("HistorySettings", "green");
    case MemoryPressure::warning:
        //: Memory pressure colour
        return localized("HistorySettings", "yellow");
    case MemoryPressure::critical:
        //: Memory pressure colour
        return localized("HistorySettings", "red");
    }
    return {};
}

QString pressureSpokenText(MemoryPressure before, std::optional<MemoryPressure> after) {
    if (!after) {
        //: Restart history, VoiceOver
        return localized("HistorySettings", "Memory pressure %1").arg(pressureColorWord(before));
    }
    //: Restart history, VoiceOver: memory pressure before and after, e.g. yellow, then green
    return localized("HistorySettings", "Memory pressure %1, then %2")
        .arg(pressureColorWord(before), pressureColorWord(*after));
}

} // namespace tolvenmark
