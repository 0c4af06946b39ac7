#pragma once

#include <QLocale>
#include <QString>
#include <cstdint>

namespace tolvenmark::reminderwords {

// Pieces shared by the reminder texts. Inserted sizes and durations never break between number and unit.

// A memory size with no-break spaces.
QString size(std::uint64_t bytes, const QLocale& locale);
// A duration measured from a start time: at least one minute, so a start a moment ago (or one that lies
// ahead) reads "1 minute".
QString sinceStart(double seconds, const QLocale& locale);

// "Restart now?" or "Restart when you’re ready?".
QString restartCall(bool now);
// The evidence, one space, then what to do.
QString evidenceThen(const QString& evidence, const QString& call);

} // namespace tolvenmark::reminderwords
