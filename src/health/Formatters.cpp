#include "health/Formatters.h"

#include "support/IcuLocale.h"
#include "support/Text.h"

#include <array>
#include <cmath>
#include <limits>
#include <unicode/measunit.h>
#include <unicode/numberformatter.h>

namespace tolvenmark {

namespace {

// Byte counts follow the usual byte-count style: the largest unit (bytes, KB, MB, GB, TB, PB, EB) the count
// reaches, with no fraction digits for bytes and KB, one for MB and two from GB up, trailing zeros dropped
// ("5 GB", "4.66 GB", "1.5 MB", "12 KB"). Small counts are plain numbers with the locale's plural of "byte"
// ("0 bytes", "1 byte"); zero is never spelled out. A count that rounds up to a whole next unit is shown in
// that unit ("1 MB", not "1,024 KB").
constexpr int unitCount = 7;

QString unitText(int unit, const QString& number) {
    switch (unit) {
    case 1:
        //: Size in kilobytes, e.g. 12 KB
        return localized("ByteCount", "%1 KB").arg(number);
    case 2:
        //: Size in megabytes, e.g. 1.5 MB
        return localized("ByteCount", "%1 MB").arg(number);
    case 3:
        //: Size in gigabytes, e.g. 5.3 GB
        return localized("ByteCount", "%1 GB").arg(number);
    case 4:
        //: Size in terabytes, e.g. 1.2 TB
        return localized("ByteCount", "%1 TB").arg(number);
    case 5:
        //: Size in petabytes, e.g. 1.2 PB
        return localized("ByteCount", "%1 PB").arg(number);
    default:
        //: Size in exabytes, e.g. 8 EB
        return localized("ByteCount", "%1 EB").arg(number);
    }
}

int fractionDigits(int unit) {
    return unit <= 1 ? 0 : unit == 2 ? 1 : 2;
}

// ICU's data puts a no-break space into some of these texts and not others ("1\u00A0Byte" but "0 Byte" in
// German); callers decide where spaces must not break, so every byte-count text comes with plain spaces.
QString fromIcu(const icu::UnicodeString& text) {
    QString result(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
    result.replace(QChar(0x00A0), QLatin1Char(' '));
    result.replace(QChar(0x202F), QLatin1Char(' '));
    return result;
}

// "0 bytes", "1 byte", "1,023 bytes": the plural of the texts' language, the locale's digits.
QString bytesText(std::int64_t count, const QLocale& locale) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString out = textNumberFormatter(locale)
                                       .unit(icu::MeasureUnit::getByte())
                                       .unitWidth(UNUM_UNIT_WIDTH_FULL_NAME)
                                       .formatInt(static_cast<int64_t>(count), status)
                                       .toString(status);
    if (U_FAILURE(status)) {
        return locale.toString(static_cast<qlonglong>(count));
    }
    return fromIcu(out);
}

QString formatByteCount(std::uint64_t magnitude, bool negative, double base, const QLocale& locale) {
    const double sign = negative ? -1.0 : 1.0;
    int unit = 0;
    double scaled = static_cast<double>(magnitude);
    while (unit + 1 < unitCount && scaled >= base) {
        scaled /= base;
        ++unit;
    }
    if (unit == 0) {
        // magnitude < base ≤ 1024, so the signed count is exact.
        return bytesText(static_cast<std::int64_t>(sign * static_cast<double>(magnitude)), locale);
    }
    const double step = std::pow(10.0, fractionDigits(unit));
    if (unit + 1 < unitCount && std::round(scaled * step) / step >= base) {
        scaled /= base;
        ++unit;
    }
    return unitText(unit, formatNumber(sign * scaled, fractionDigits(unit), locale));
}

constexpr double hour = 3600;
constexpr double day = 86400;
// The most days whose seconds still fit a signed 64-bit count; longer (and infinite) uptimes show as this.
constexpr double maxDays = 106751991167300.0;

} // namespace

QString formatMemoryBytes(std::uint64_t bytes, const QLocale& locale) {
    constexpr auto largest = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    return formatByteCount(bytes > largest ? largest : bytes, false, 1024.0, locale);
}

QString formatDiskBytes(std::int64_t bytes, const QLocale& locale) {
    // The magnitude of the most negative count does not fit a signed count, but does fit an unsigned one.
    const bool negative = bytes < 0;
    const std::uint64_t magnitude =
        negative ? std::uint64_t{0} - static_cast<std::uint64_t>(bytes) : static_cast<std::uint64_t>(bytes);
    return formatByteCount(magnitude, negative, 1000.0, locale);
}

QString formatUptime(double seconds, const QLocale& locale) {
    if (!(seconds >= hour)) {
        //: Uptime shorter than one hour
        return localized("Formatters", "less than an hour");
    }
    if (seconds < day) {
        return formatDuration(static_cast<long long>(std::floor(seconds / hour)), DurationUnit::hour, locale);
    }
    const double days = std::min(std::floor(seconds / day), maxDays);
    return formatDuration(static_cast<long long>(days), DurationUnit::day, locale);
}

} // namespace tolvenmark
