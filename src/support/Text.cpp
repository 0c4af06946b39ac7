#include "support/Text.h"

#include "support/IcuLocale.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>
#include <algorithm>
#include <cmath>
#include <memory>
#include <unicode/measfmt.h>
#include <unicode/measunit.h>
#include <unicode/measure.h>
#include <unicode/unistr.h>
#include <utility>
#include <vector>

namespace tolvenmark {

QString localized(const char* context, const char* source) {
    return QCoreApplication::translate(context, source);
}

void installTranslations(QCoreApplication& app) {
    auto* translator = new QTranslator(&app);
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/translations");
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

icu::MeasureUnit* createUnit(DurationUnit unit, UErrorCode& status) {
    switch (unit) {
    case DurationUnit::second:
        return icu::MeasureUnit::createSecond(status);
    case DurationUnit::minute:
        return icu::MeasureUnit::createMinute(status);
    case DurationUnit::hour:
        return icu::MeasureUnit::createHour(status);
    case DurationUnit::day:
        return icu::MeasureUnit::createDay(status);
    case DurationUnit::week:
        return icu::MeasureUnit::createWeek(status);
    case DurationUnit::month:
        return icu::MeasureUnit::createMonth(status);
    case DurationUnit::year:
        return icu::MeasureUnit::createYear(status);
    }
    return nullptr;
}

UMeasureFormatWidth icuWidth(UnitWidth width) {
    switch (width) {
    case UnitWidth::wide:
        return UMEASFMT_WIDTH_WIDE;
    case UnitWidth::shortForm:
        return UMEASFMT_WIDTH_SHORT;
    case UnitWidth::narrow:
        return UMEASFMT_WIDTH_NARROW;
    }
    return UMEASFMT_WIDTH_WIDE;
}

QString fromIcu(const icu::UnicodeString& text) {
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

} // namespace

QString formatDuration(long long amount, DurationUnit unit, const QLocale& locale, UnitWidth width) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale icuLocale = tolvenmark::icuLocale(locale);
    icu::MeasureFormat format(icuLocale, icuWidth(width), status);
    std::unique_ptr<icu::MeasureUnit> measureUnit(createUnit(unit, status));
    if (U_FAILURE(status) || !measureUnit) {
        return QString::number(amount);
    }
    // Measure adopts the unit.
    icu::Measure measure(icu::Formattable(static_cast<int64_t>(amount)), measureUnit.release(), status);
    icu::UnicodeString out;
    icu::FieldPosition position;
    format.formatMeasures(&measure, 1, out, position, status);
    if (U_FAILURE(status)) {
        return QString::number(amount);
    }
    return fromIcu(out);
}

QString formatNumber(double value, int maxFractionDigits, const QLocale& locale) {
    QString text = locale.toString(value, 'f', maxFractionDigits);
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
    std::erase_if(units, [](DurationUnit unit) { return secondsIn(unit) == 0; });
    std::sort(units.begin(), units.end(), [](DurationUnit a, DurationUnit b) { return secondsIn(a) > secondsIn(b); });
    units.erase(std::unique(units.begin(), units.end()), units.end());
    std::vector<std::pair<long long, DurationUnit>> parts;
    if (units.empty()) {
        return parts;
    }
    // Counted in whole smallest units, so the remainder of each larger unit is exact.
    const double smallest = secondsIn(units.back());
    constexpr double largestCount = 9.0e15; // exactly representable, and far beyond any duration shown
    const double count = std::isnan(seconds) ? 0.0 : std::clamp(std::floor(seconds / smallest), 0.0, largestCount);
    auto left = static_cast<long long>(count);
    for (const DurationUnit unit : units) {
        const auto size = static_cast<long long>(secondsIn(unit) / smallest);
        const long long amount = left / size;
        left -= amount * size;
        if (amount > 0) {
            parts.emplace_back(amount, unit);
        }
    }
    if (maxUnits > 0 && std::ssize(parts) > maxUnits) {
        parts.resize(static_cast<std::size_t>(maxUnits));
    }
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
    UErrorCode status = U_ZERO_ERROR;
    icu::MeasureFormat format(icuLocale(locale), icuWidth(width), status);
    std::vector<icu::Measure> measures;
    measures.reserve(parts.size());
    for (const auto& [amount, unit] : parts) {
        // Measure adopts the unit.
        measures.emplace_back(icu::Formattable(static_cast<int64_t>(amount)), createUnit(unit, status), status);
    }
    icu::UnicodeString out;
    icu::FieldPosition position;
    format.formatMeasures(measures.data(), static_cast<int32_t>(measures.size()), out, position, status);
    if (U_FAILURE(status)) {
        return QString::number(parts.front().first);
    }
    return fromIcu(out);
}

} // namespace tolvenmark
