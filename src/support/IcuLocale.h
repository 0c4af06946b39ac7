#pragma once

#include <QLocale>
#include <QString>
#include <unicode/locid.h>
#include <unicode/numberformatter.h>

namespace tolvenmark {

// The ICU locale for a Qt locale, built from its BCP 47 name so that a script survives (sr_Latn_RS stays
// Latin): the user's own digits, separators and percent form. The C/POSIX locale of servers, containers and CI
// is ICU's en-US-POSIX with a 24-hour clock, as C writes times: English words and plurals ("1 hour"), where
// the name "C" would give ICU's root locale ("1 hours").
icu::Locale icuLocale(const QLocale& locale);

// The language the texts are shown in: the installed translation's own code ("de", "pt_BR"), "en" while none
// is installed.
QString textLanguage();

// The ICU locale for words inside the texts (units, plurals, lists, month names, AM and PM): the locale itself
// when the texts are in its language, else the texts' language with the locale's digits and clock. For de_DE
// that is English ("2 days", "24 hr") on a 24-hour clock while no German translation is installed, so no German
// word stands in an English sentence, and de-DE once one is.
icu::Locale icuTextLocale(const QLocale& locale);

// Numbers with words around them ("9 days"): the words and plurals of icuTextLocale, the digits and
// separators of the locale itself ("1.200 days" for de_DE), as QLocale writes the plain numbers.
icu::number::LocalizedNumberFormatter textNumberFormatter(const QLocale& locale);

} // namespace tolvenmark
