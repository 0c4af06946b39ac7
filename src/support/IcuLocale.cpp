#include "support/IcuLocale.h"

namespace tolvenmark {

icu::Locale icuLocale(const QLocale& locale) {
    const QByteArray tag =
        locale.language() == QLocale::C ? QByteArrayLiteral("en-US-POSIX") : locale.bcp47Name().toLatin1();
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale result = icu::Locale::forLanguageTag(tag.constData(), status);
    if (U_FAILURE(status) || result.isBogus()) {
        return icu::Locale::getRoot();
    }
    return result;
}

} // namespace tolvenmark
