/*
 * Formats a Date with an ICU pattern that a skeleton selects for the text locale, in the
 * calendar's time zone. When ICU cannot build the generator or the formatter, it falls back to the
 * ISO local date.
 */
#include "support/DateSkeleton.h"

#include "support/IcuLocale.h"

#include <memory>
#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

namespace tolvenmark {

namespace {

icu::UnicodeString toIcu(const QString& text) {
    // Both sides hold UTF-16 code units, so the buffer is reinterpreted without conversion; the
    // length counts code units.
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<int32_t>(text.size())};
}

QString fromIcu(const icu::UnicodeString& text) {
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

} // namespace

QString formatDateSkeleton(Date date, const char* skeleton, const Calendar& calendar, const QLocale& locale) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale icuLocale = icuTextLocale(locale);
    const std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(icuLocale, status));
    if (U_FAILURE(status) || !generator) {
        // On ICU failure the result is the calendar's local date as ISO text, such as 2025-03-05,
        // with no localisation.
        return calendar.local(date).date().toString(Qt::ISODate);
    }
    const icu::UnicodeString pattern = generator->getBestPattern(icu::UnicodeString(skeleton), status);
    icu::SimpleDateFormat format(pattern, icuLocale, status);
    if (U_FAILURE(status)) {
        return calendar.local(date).date().toString(Qt::ISODate);
    }
    // An unknown zone id gives ICU's "Etc/Unknown", which is UTC: the same fallback QTimeZone has.
    format.adoptTimeZone(icu::TimeZone::createTimeZone(toIcu(QString::fromUtf8(calendar.zone().id()))));
    icu::UnicodeString out;
    // ICU takes milliseconds since the Unix epoch, so the stored seconds are shifted to Unix time
    // and then scaled by 1000.
    format.format(date.toUnix() * 1000.0, out);
    return fromIcu(out);
}

} // namespace tolvenmark
