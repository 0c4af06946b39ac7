#include "support/TimeOfDay.h"

#include "support/IcuLocale.h"

#include <memory>
#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

namespace tolvenmark {

namespace {

// Whether a pattern writes the hour on a 12-hour clock ("h:mm a"), quoted literals ("HH 'h'") left aside.
bool hasTwelveHours(const icu::UnicodeString& pattern) {
    bool quoted = false;
    for (int32_t i = 0; i < pattern.length(); ++i) {
        const char16_t c = pattern.charAt(i);
        if (c == u'\'') {
            quoted = !quoted;
        } else if (!quoted && (c == u'h' || c == u'K')) {
            return true;
        }
    }
    return false;
}

QString fallback(QTime time) {
    return time.toString(QStringLiteral("HH:mm"));
}

} // namespace

QString formatTimeOfDay(QTime time, const QLocale& locale, OnTheHour onTheHour) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale icuLocale = icuTextLocale(locale);
    const std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(icuLocale, status));
    if (U_FAILURE(status) || !generator) {
        return fallback(time);
    }
    // "j" is the hour on the clock the locale's region uses, with its day-period mark where it has one.
    icu::UnicodeString pattern = generator->getBestPattern(u"jmm", status);
    if (onTheHour == OnTheHour::hourOnly && time.minute() == 0) {
        const icu::UnicodeString hour = generator->getBestPattern(u"j", status);
        if (hasTwelveHours(hour)) {
            pattern = hour;
        }
    }
    icu::SimpleDateFormat format(pattern, icuLocale, status);
    if (U_FAILURE(status)) {
        return fallback(time);
    }
    // The wall-clock time itself, formatted as a time of day on 1 January 1970 in UTC.
    format.adoptTimeZone(icu::TimeZone::createTimeZone("UTC"));
    icu::UnicodeString out;
    format.format(static_cast<UDate>(time.msecsSinceStartOfDay()), out);
    return QString(reinterpret_cast<const QChar*>(out.getBuffer()), out.length());
}

} // namespace tolvenmark
