/*
 * Turns numbers, durations and user texts into strings for the user's locale, using Qt's
 * translation lookup and ICU's number and list formatters. formatDuration writes one unit amount
 * through measureText. formatDurationUnits first splits seconds into whole amounts per unit with
 * splitIntoUnits, formats each amount with measureText, then joins them with an ICU unit-list
 * formatter. When ICU reports a failure, both duration functions return a bare number from
 * QString::number instead of an empty text.
 */
#include "support/Text.h"

#include "support/IcuLocale.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <unicode/listformatter.h>
#include <unicode/measunit.h>
#include <unicode/numberformatter.h>
#include <unicode/unistr.h>
#include <utility>
#include <vector>

namespace tolvenmark {

QString localized(const char* context, const char* source) {
    return QCoreApplication::translate(context, source);
}

// The translator is parented to app, so it is destroyed with the application; when no file for the
// locale is found, it is deleted at once instead of being left installed with nothing to look up.
void installTranslations(QCoreApplication& app) {
    auto* translator = new QTranslator(&app);
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/translations");
    // QTranslator::load tries file names built from the prefix, the separator and the locale's UI
    // languages, such as tolvenmark_de_DE and then tolvenmark_de, in the translations folder
    // beside the executable.
    if (translator->load(QLocale(), QStringLiteral("tolvenmark"), QStringLiteral("_"), folder)) {
        QCoreApplication::installTranslator(translator);
    } else {
        delete translator;
    }
}

QString nonBreaking(QString text) {
    text.replace(QLatin1Char(' '), QChar(0x00A0));
    return text;
}

namespace {

// The last return is reached only for a value outside the enum, so such a value formats as seconds
// instead of leaving the function without a result.
icu::MeasureUnit measureUnit(DurationUnit unit) {
    switch (unit) {
    case DurationUnit::second:
        return icu::MeasureUnit::getSecond();
    case DurationUnit::minute:
        return icu::MeasureUnit::getMinute();
    case DurationUnit::hour:
        return icu::MeasureUnit::getHour();
    case DurationUnit::day:
        return icu::MeasureUnit::getDay();
    case DurationUnit::week:
        return icu::MeasureUnit::getWeek();
    case DurationUnit::month:
        return icu::MeasureUnit::getMonth();
    case DurationUnit::year:
        return icu::MeasureUnit::getYear();
    }
    return icu::MeasureUnit::getSecond();
}

// The same width is used for the amounts here and for the list punctuation in icuListWidth, so
// narrow amounts are joined with narrow separators.
UNumberUnitWidth icuWidth(UnitWidth width) {
    switch (width) {
    case UnitWidth::wide:
        return UNUM_UNIT_WIDTH_FULL_NAME;
    case UnitWidth::shortForm:
        return UNUM_UNIT_WIDTH_SHORT;
    case UnitWidth::narrow:
        return UNUM_UNIT_WIDTH_NARROW;
    }
    return UNUM_UNIT_WIDTH_FULL_NAME;
}

UListFormatterWidth icuListWidth(UnitWidth width) {
    switch (width) {
    case UnitWidth::wide:
        return ULISTFMT_WIDTH_WIDE;
    case UnitWidth::shortForm:
        return ULISTFMT_WIDTH_SHORT;
    case UnitWidth::narrow:
        return ULISTFMT_WIDTH_NARROW;
    }
    return ULISTFMT_WIDTH_WIDE;
}

// UnicodeString and QString both hold UTF-16, so the buffer is taken code unit for code unit;
// QString copies it, so the result outlives text.
QString fromIcu(const icu::UnicodeString& text) {
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

// formatInt and toString share status, so a failure in either one gives nullopt; for example, 90
// minutes at wide width gives the locale's "90 minutes".
std::optional<icu::UnicodeString> measureText(long long amount, DurationUnit unit, UnitWidth width,
                                              const QLocale& locale) {
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString out = textNumberFormatter(locale)
                                 .unit(measureUnit(unit))
                                 .unitWidth(icuWidth(width))
                                 .formatInt(static_cast<int64_t>(amount), status)
                                 .toString(status);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    return out;
}

} // namespace

QString formatDuration(long long amount, DurationUnit unit, const QLocale& locale, UnitWidth width) {
    const auto text = measureText(amount, unit, width, locale);
    // On failure the caller still gets the bare amount, for example "15" for 15 minutes, without
    // the unit word.
    return text ? fromIcu(*text) : QString::number(amount);
}

// Example: 3.50 with two digits in an English locale is written "3.50" and loses its trailing
// zero, giving "3.5"; 2.00 loses both zeros and then the point, giving "2".
QString formatNumber(double value, int maxFractionDigits, const QLocale& locale) {
    QString text = locale.toString(value, 'f', maxFractionDigits);
    // With no fraction digits, or no decimal point in the text, chopping zeros would eat digits of
    // the whole part, such as the zeros of 100.
    if (maxFractionDigits > 0) {
        const QString decimal = locale.decimalPoint();
        if (text.contains(decimal)) {
            while (text.endsWith(locale.zeroDigit())) {
                text.chop(1);
            }
            if (text.endsWith(decimal)) {
                text.chop(decimal.size());
            }
        }
    }
    return text;
}

namespace {

// The 0 returned for month and year is what splitIntoUnits uses to drop those units.
double secondsIn(DurationUnit unit) {
    switch (unit) {
    case DurationUnit::second:
        return 1;
    case DurationUnit::minute:
        return 60;
    case DurationUnit::hour:
        return 3600;
    case DurationUnit::day:
        return 86400;
    case DurationUnit::week:
        return 604800;
    case DurationUnit::month:
    case DurationUnit::year:
        break;
    }
    return 0; // months and years have no fixed length
}

// Whole amounts per unit, largest unit first, with the zero amounts left out (the smallest unit's 0 stays when
// nothing else is left).
std::vector<std::pair<long long, DurationUnit>> splitIntoUnits(double seconds, std::vector<DurationUnit> units,
                                                               int maxUnits) {
    // Months and years are removed because their length varies, so they cannot be counted from
    // seconds.
    std::erase_if(units, [](DurationUnit unit) { return secondsIn(unit) == 0; });
    // Largest first, so each unit takes its whole amount before the remainder passes down; unique
    // then drops the duplicates that sorting made adjacent, so {minute, hour, minute} becomes
    // {hour, minute}.
    std::sort(units.begin(), units.end(), [](DurationUnit a, DurationUnit b) { return secondsIn(a) > secondsIn(b); });
    units.erase(std::unique(units.begin(), units.end()), units.end());
    std::vector<std::pair<long long, DurationUnit>> parts;
    // This happens when only month or year were allowed; formatDurationUnits then returns an empty
    // string.
    if (units.empty()) {
        return parts;
    }
    // Counted in whole smallest units, so the remainder of each larger unit is exact.
    const double smallest = secondsIn(units.back());
    constexpr double largestCount = 9.0e15; // exactly representable, and far beyond any duration shown
    const double count = std::isnan(seconds) ? 0.0 : std::clamp(std::floor(seconds / smallest), 0.0, largestCount);
    auto left = static_cast<long long>(count);
    for (const DurationUnit unit : units) {
        // Example: 5400 seconds with {hour, minute} gives smallest 60 and count 90; hour has size
        // 60 and takes 1, leaving 30; minute has size 1 and takes 30, so the parts are (1, hour)
        // and (30, minute).
        const auto size = static_cast<long long>(secondsIn(unit) / smallest);
        const long long amount = left / size;
        left -= amount * size;
        if (amount > 0) {
            parts.emplace_back(amount, unit);
        }
    }
    // Cutting from the end drops only smaller units, so with maxUnits 1 the example above reads "1
    // hour".
    if (maxUnits > 0 && std::ssize(parts) > maxUnits) {
        parts.resize(static_cast<std::size_t>(maxUnits));
    }
    // This happens when every amount was 0, for example 30 seconds with {hour, minute}, which
    // reads as 0 minutes.
    if (parts.empty()) {
        parts.emplace_back(0, units.back());
    }
    return parts;
}

} // namespace

QString formatDurationUnits(double seconds, const std::vector<DurationUnit>& allowed, UnitWidth width,
                            const QLocale& locale, int maxUnits) {
    const auto parts = splitIntoUnits(seconds, allowed, maxUnits);
    if (parts.empty()) {
        return {};
    }
    std::vector<icu::UnicodeString> measures;
    measures.reserve(parts.size());
    for (const auto& [amount, unit] : parts) {
        auto text = measureText(amount, unit, width, locale);
        if (!text) {
            // If any one unit fails to format, the whole text falls back to the largest amount as
            // a bare number.
            return QString::number(parts.front().first);
        }
        measures.push_back(std::move(*text));
    }
    // Joined as a unit list ("1 hr, 30 min"), in the words' language.
    UErrorCode status = U_ZERO_ERROR;
    // ICU's createInstance hands ownership to the caller, so unique_ptr deletes the formatter;
    // formatting is skipped when creation failed.
    const std::unique_ptr<icu::ListFormatter> list(
        icu::ListFormatter::createInstance(icuTextLocale(locale), ULISTFMT_TYPE_UNITS, icuListWidth(width), status));
    icu::UnicodeString out;
    if (U_SUCCESS(status) && list) {
        list->format(measures.data(), static_cast<int32_t>(measures.size()), out, status);
    }
    if (U_FAILURE(status) || !list) {
        return QString::number(parts.front().first);
    }
    return fromIcu(out);
}

} // namespace tolvenmark
