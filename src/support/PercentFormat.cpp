/*
 * Formats a share as a whole percentage with ICU's percent format for the given locale. When ICU
 * cannot build a formatter, it falls back to Qt's rounding and the locale's percent sign.
 */
#include "support/PercentFormat.h"

#include "support/IcuLocale.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <unicode/numfmt.h>

namespace tolvenmark {

QString formatPercent(double share, const QLocale& locale) {
    constexpr double largest = 1e12;
    // NaN becomes 0 and the share is clamped to ±1e12, so scaling by 100 stays finite.
    const double value = std::isnan(share) ? 0.0 : std::clamp(share, -largest, largest);
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale icuLocale = tolvenmark::icuLocale(locale);
    const std::unique_ptr<icu::NumberFormat> format(icu::NumberFormat::createPercentInstance(icuLocale, status));
    if (U_FAILURE(status) || !format) {
        // Fallback example: 0.583 gives round(58.3) = 58, so "58" plus the locale's percent sign,
        // with no space added.
        return locale.toString(std::round(value * 100), 'f', 0) + locale.percent();
    }
    format->setMaximumFractionDigits(0);
    icu::UnicodeString out;
    format->format(value, out);
    // UnicodeString holds UTF-16 units, the same layout as QChar.
    return QString(reinterpret_cast<const QChar*>(out.getBuffer()), out.length());
}

} // namespace tolvenmark
