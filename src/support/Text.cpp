#include "support/Text.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>
#include <unicode/measfmt.h>
#include <unicode/measunit.h>
#include <unicode/measure.h>
#include <unicode/unistr.h>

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
    const icu::Locale icuLocale(locale.name().toUtf8().constData());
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

} // namespace tolvenmark
