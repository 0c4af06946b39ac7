#pragma once

#include "support/Date.h"

#include <QDate>
#include <QTime>
#include <QTimeZone>

namespace tolvenmark {

// Calendar arithmetic in a given time zone that stays well defined across clock changes.
class Calendar {
public:
    explicit Calendar(QTimeZone zone = QTimeZone::systemTimeZone());

    const QTimeZone& zone() const { return m_zone; }

    // The absolute time of a local wall-clock time. A time inside a spring-forward gap resolves to the
    // end of the gap; a time that occurs twice (the repeated hour) resolves to its first occurrence.
    Date date(QDate day, QTime time) const;

    QDateTime local(Date date) const;
    QDate day(Date date) const;
    QTime timeOfDay(Date date) const;
    Date startOfDay(Date date) const;

    // The given wall-clock time on the day `days` after the day of `date`.
    Date dateAt(Date date, int days, QTime time) const;

private:
    QTimeZone m_zone;
};

} // namespace tolvenmark
