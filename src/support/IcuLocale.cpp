#include "support/IcuLocale.h"

#include "support/Text.h"

#include <memory>
#include <unicode/dcfmtsym.h>
#include <unicode/numsys.h>

namespace tolvenmark {

icu::Locale icuLocale(const QLocale& locale) {
    const QByteArray tag =
        locale.language() == QLocale::C ? QByteArrayLiteral("en-US-POSIX-u-hc-h23") : locale.bcp47Name().toLatin1();
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale result = icu::Locale::forLanguageTag(tag.constData(), status);
    if (U_FAILURE(status) || result.isBogus()) {
        return icu::Locale::getRoot();
    }
    return result;
}

QString textLanguage() {
    //: The code of this translation's own language (de, fr, pt_BR). Sizes, durations, lists, months and AM/PM
    //: are written in this language; it must name the language the texts are translated into.
    return localized("Locale", "en");
}

namespace {

// Whether the locale's clock has a day period ("h:mm AP"), from Qt's short time format; quoted text left aside.
bool hasDayPeriod(const QLocale& locale) {
    bool quoted = false;
    for (const QChar c : locale.timeFormat(QLocale::ShortFormat)) {
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
        } else if (!quoted && (c == QLatin1Char('a') || c == QLatin1Char('A'))) {
            return true;
        }
    }
    return false;
}

} // namespace

icu::Locale icuTextLocale(const QLocale& locale) {
    const icu::Locale own = icuLocale(locale);
    const QLocale texts(textLanguage());
    const QLocale::Language language = locale.language() == QLocale::C ? QLocale::English : locale.language();
    if (texts.language() == language) {
        return own;
    }
    // The texts' own words ("24 hr", as the English texts write it), not a regional variant of that language
    // ("24 hrs" in en-DE); the region gives the digits and the clock.
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale result = icu::Locale::forLanguageTag(texts.bcp47Name().toLatin1().constData(), status);
    if (U_FAILURE(status) || result.isBogus()) {
        return own;
    }
    const std::unique_ptr<icu::NumberingSystem> digits(icu::NumberingSystem::createInstance(own, status));
    if (U_SUCCESS(status) && digits) {
        result.setKeywordValue("numbers", digits->getName(), status);
    }
    result.setKeywordValue("hours", hasDayPeriod(locale) ? "h12" : "h23", status);
    return U_SUCCESS(status) ? result : own;
}

icu::number::LocalizedNumberFormatter textNumberFormatter(const QLocale& locale) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::DecimalFormatSymbols symbols(icuLocale(locale), status);
    auto formatter = icu::number::NumberFormatter::withLocale(icuTextLocale(locale));
    return U_SUCCESS(status) ? formatter.symbols(symbols) : formatter;
}

} // namespace tolvenmark
