#pragma once

#include "support/Date.h"

#include <QDate>
#include <QTime>
#include <QTimeZone>
#include <optional>

namespace tolvenmark {

// Calendar arithmetic in a time zone that stays well defined across clock changes.
class Calendar {
public:
    // The user's current calendar: the system's time zone as it is at each use, so that a traveller's
    // "tomorrow at 9" is 9 where they are now (TZ, /etc/localtime).
    Calendar() = default;
    // A calendar fixed to one zone.
    explicit Calendar(QTimeZone zone);

    QTimeZone zone() const;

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
    std::optional<QTimeZone> m_zone; // none: follow the system's
};

} // namespace tolvenmark
