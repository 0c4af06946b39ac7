#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

namespace tolvenmark {

enum class ListKind { conjunction, disjunction };

// "A, B and C" or "A, B or C" in the words and punctuation of the texts' language (icuTextLocale; ICU
// ListFormatter, standard width); QLocale can only join with "and". Items are inserted as they are.
QString formatList(const QStringList& items, ListKind kind, const QLocale& locale);

} // namespace tolvenmark
