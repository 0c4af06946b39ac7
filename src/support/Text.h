#pragma once

#include <QLocale>
#include <QString>
#include <vector>

class QCoreApplication;

namespace tolvenmark {

// Looks up a user-visible text. `source` is the English text; inserted parts are %1, %2, filled in one pass by
// the caller (QString::arg(a, b)), so an inserted "%1" stays as is. The translator's comment goes on the line
// before the call as `//: comment`: lupdate is told to read `localized` as `translate` and extracts it from there.
QString localized(const char* context, const char* source);

// Loads the translation for the user's locale, when one is installed beside the app.
void installTranslations(QCoreApplication& app);

// Replaces every ordinary space with U+00A0, so a size or duration never breaks across lines.
QString nonBreaking(QString text);

enum class DurationUnit { second, minute, hour, day, week, month, year };
enum class UnitWidth { wide, shortForm, narrow };

// "1 hour", "9 days", "15 min": a whole number of one unit, in the words of the language the texts are shown in
// and the locale's digits and separators (icuTextLocale, textNumberFormatter).
QString formatDuration(long long amount, DurationUnit unit, const QLocale& locale, UnitWidth width = UnitWidth::wide);

// A duration in several units, largest first: "1 hr, 30 min", "2 hours". Only second up to week may be
// allowed. `seconds` is rounded down to the smallest allowed unit (negative and NaN count as 0); units that
// come out 0 are left out, and at most `maxUnits` units are written (0: no limit), the smaller ones dropped,
// so the text never overstates. Under one smallest unit it reads "0" of that unit ("0 min").
QString formatDurationUnits(double seconds, const std::vector<DurationUnit>& allowed, UnitWidth width,
                            const QLocale& locale, int maxUnits = 0);

// A plain number in the locale's digits and grouping, with at most `maxFractionDigits` (trailing zeros dropped).
QString formatNumber(double value, int maxFractionDigits, const QLocale& locale);

} // namespace tolvenmark
