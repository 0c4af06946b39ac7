#pragma once

#include <QLocale>
#include <QString>

namespace tolvenmark {

// A share (0.583) as a whole percentage in the locale's form: "58%" in English, "58 %" in German (ICU's
// percent format, half-even rounding). NaN shows as 0%, and shares beyond ±10^12 are held there.
QString formatPercent(double share, const QLocale& locale);

} // namespace tolvenmark
