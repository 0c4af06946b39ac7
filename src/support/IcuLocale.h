#pragma once

#include <QLocale>
#include <unicode/locid.h>

namespace tolvenmark {

// The ICU locale for a Qt locale, built from its BCP 47 name so that a script survives (sr_Latn_RS stays
// Latin). The C/POSIX locale of servers, containers and CI is ICU's en-US-POSIX: English words and plurals
// ("1 hour"), where the name "C" would give ICU's root locale ("1 hours").
icu::Locale icuLocale(const QLocale& locale);

} // namespace tolvenmark
