/*
 * Builds the snooze's texts for the given time, calendar and locale, and announces only the spoken
 * one at medium priority.
 */
#include "panel/actions/SnoozeAnnouncement.h"

#include "panel/actions/ActionRowTexts.h"
#include "panel/kit/Announcer.h"

namespace tolvenmark {

void announceSnooze(const Snooze& snooze, Announcer& announcer, Date now, const Calendar& calendar,
                    const QLocale& locale) {
    announcer.announce(snoozedTexts(snooze, now, calendar, locale).spoken, AnnouncementPriority::medium);
}

} // namespace tolvenmark
