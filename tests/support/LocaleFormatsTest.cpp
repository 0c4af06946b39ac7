/*
 * Checks formatList and formatPercent against several QLocale values. formatList joins items with
 * the words of the installed translation, not of the locale, so without a translation every locale
 * gets the English words and the serial comma. formatPercent rounds a share to a whole percent in
 * the locale's digit grouping and percent spacing.
 */
#include "fakes/FakeTranslation.h"
#include "fakes/TextPrinter.h"
#include "support/ListFormat.h"
#include "support/PercentFormat.h"

#include <gtest/gtest.h>
#include <limits>

namespace tolvenmark {
namespace {

const QLocale english{QLocale::English, QLocale::UnitedStates};
// No German or French translation is installed: the words are English, as in the texts around them.
const QLocale german{QLocale::German, QLocale::Germany};
const QLocale french{QLocale::French, QLocale::France};

TEST(ListFormat, JoinsWithAndOrOrInTheTextsWords) {
    // The "%1 Tab" item shows that items are joined as plain text, with the placeholder left as it
    // is.
    const QStringList three{QStringLiteral("Chrome"), QStringLiteral("Firefox"), QStringLiteral("%1 Tab")};
    const struct {
        QStringList items;
        ListKind kind;
        const QLocale& locale;
        QString expected;
    } cases[] = {
        {{}, ListKind::conjunction, english, QString()},
        {{QStringLiteral("Chrome")}, ListKind::disjunction, english, QStringLiteral("Chrome")},
        {three.mid(0, 2), ListKind::conjunction, english, QStringLiteral("Chrome and Firefox")},
        {three.mid(0, 2), ListKind::disjunction, english, QStringLiteral("Chrome or Firefox")},
        {three, ListKind::conjunction, english, QStringLiteral("Chrome, Firefox, and %1 Tab")},
        {three, ListKind::disjunction, english, QStringLiteral("Chrome, Firefox, or %1 Tab")},
        {three, ListKind::disjunction, german, QStringLiteral("Chrome, Firefox, or %1 Tab")},
        {three, ListKind::conjunction, french, QStringLiteral("Chrome, Firefox, and %1 Tab")},
        {three, ListKind::conjunction, QLocale::c(), QStringLiteral("Chrome, Firefox, and %1 Tab")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatList(c.items, c.kind, c.locale), c.expected);
    }
    // With a German translation installed, the same german locale gets oder and no serial comma.
    const testing::FakeTranslation translation(QStringLiteral("de"));
    EXPECT_EQ(formatList(three, ListKind::disjunction, german), QStringLiteral("Chrome, Firefox oder %1 Tab"));
}

// German and French put a no-break space before the sign. NaN gives 0%, and infinity comes out as
// a finite 100,000,000,000,000%, a share of 10^12.
TEST(PercentFormat, RoundsToAWholePercentInTheLocalesForm) {
    const struct {
        double share;
        const QLocale& locale;
        QString expected;
    } cases[] = {
        {0.583, english, QStringLiteral("58%")},
        {0.25, english, QStringLiteral("25%")},
        {1.0, english, QStringLiteral("100%")},
        {0.583, german, QStringLiteral("58\u00A0%")},
        {0.583, french, QStringLiteral("58\u00A0%")},
        {0.583, QLocale::c(), QStringLiteral("58%")},
        {std::numeric_limits<double>::quiet_NaN(), english, QStringLiteral("0%")},
        {std::numeric_limits<double>::infinity(), english, QStringLiteral("100,000,000,000,000%")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatPercent(c.share, c.locale), c.expected) << c.share;
    }
}

} // namespace
} // namespace tolvenmark
