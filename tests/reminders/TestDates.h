#pragma once

#include "support/Date.h"

#include <QDateTime>
#include <QString>
#include <ostream>

namespace tolvenmark {

inline void PrintTo(const Date& date, std::ostream* out) {
    *out << date.toQDateTime().toString(Qt::ISODateWithMs).toStdString() << " (" << date.seconds << ")";
}

} // namespace tolvenmark

namespace tolvenmark::testing {

// An ISO 8601 date with its offset, such as "2024-01-15T14:00:00+01:00".
inline Date isoDate(const char* text) {
    const QDateTime parsed = QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate);
    Q_ASSERT(parsed.isValid());
    return Date::fromQDateTime(parsed);
}

} // namespace tolvenmark::testing
