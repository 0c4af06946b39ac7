/*
 * Joins items with ICU's wide "and" or "or" list formatter for the text locale. If ICU fails to
 * create the formatter or to format, it falls back to QLocale's own separated list.
 */
#include "support/ListFormat.h"

#include "support/IcuLocale.h"

#include <memory>
#include <unicode/listformatter.h>
#include <vector>

namespace tolvenmark {

QString formatList(const QStringList& items, ListKind kind, const QLocale& locale) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale icuLocale = icuTextLocale(locale);
    const std::unique_ptr<icu::ListFormatter> formatter(icu::ListFormatter::createInstance(
        icuLocale, kind == ListKind::conjunction ? ULISTFMT_TYPE_AND : ULISTFMT_TYPE_OR, ULISTFMT_WIDTH_WIDE, status));
    if (U_FAILURE(status) || !formatter) {
        return locale.createSeparatedList(items);
    }
    std::vector<icu::UnicodeString> texts;
    texts.reserve(static_cast<std::size_t>(items.size()));
    for (const QString& item : items) {
        // Each item is copied into an ICU string from its UTF-16 buffer; the vector keeps them
        // alive for the format call.
        texts.emplace_back(reinterpret_cast<const char16_t*>(item.utf16()), static_cast<int32_t>(item.size()));
    }
    icu::UnicodeString out;
    formatter->format(texts.data(), static_cast<int32_t>(texts.size()), out, status);
    if (U_FAILURE(status)) {
        return locale.createSeparatedList(items);
    }
    // The result is copied out of ICU's UTF-16 buffer before `out` goes out of scope.
    return QString(reinterpret_cast<const QChar*>(out.getBuffer()), out.length());
}

} // namespace tolvenmark
