#include "services/FeedbackMail.h"

#include <QUrl>
#include <gtest/gtest.h>

namespace tolvenmark {
namespace {

FeedbackFacts facts(std::optional<QString> version, std::optional<QString> build, std::optional<QString> kernel,
                    std::optional<QString> model) {
    return FeedbackFacts{{std::move(version), std::move(build)},
                         QStringLiteral("Debian GNU/Linux 12"),
                         std::move(kernel),
                         std::move(model)};
}

// The query values of a link, percent-decoded.
std::map<QString, QString> queryValues(const QByteArray& link) {
    std::map<QString, QString> values;
    for (const QByteArray& pair : link.mid(link.indexOf('?') + 1).split('&')) {
        const auto equals = pair.indexOf('=');
        values[QString::fromUtf8(pair.left(equals))] =
            QString::fromUtf8(QByteArray::fromPercentEncoding(pair.mid(equals + 1)));
    }
    return values;
}

TEST(FeedbackMail, BodyNamesTheAppTheSystemAndTheMachine) {
    struct Row {
        const char* name;
        FeedbackFacts facts;
        QString body;
    };
    const QString kernel = QStringLiteral("6.1.0-30-amd64");
    const QString model = QStringLiteral("ThinkPad X1 Carbon Gen 9");
    const Row rows[] = {
        {"everything known", facts(QStringLiteral("1.2"), QStringLiteral("45"), kernel, model),
         QStringLiteral("\n\n\nTolvenmark 1.2 (45)\nDebian GNU/Linux 12 (6.1.0-30-amd64)\nThinkPad X1 Carbon Gen 9")},
        {"no version or build", facts({}, {}, kernel, model),
         QStringLiteral("\n\n\nTolvenmark ? (?)\nDebian GNU/Linux 12 (6.1.0-30-amd64)\nThinkPad X1 Carbon Gen 9")},
        {"no kernel release", facts(QStringLiteral("1.2"), QStringLiteral("45"), {}, model),
         QStringLiteral("\n\n\nTolvenmark 1.2 (45)\nDebian GNU/Linux 12\nThinkPad X1 Carbon Gen 9")},
        {"no model", facts(QStringLiteral("1.2"), {}, kernel, {}),
         QStringLiteral("\n\n\nTolvenmark 1.2 (?)\nDebian GNU/Linux 12 (6.1.0-30-amd64)")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(feedbackBody(row.facts), row.body);
    }
}

TEST(FeedbackMail, EveryValueDecodesBackExactly) {
    const FeedbackFacts tricky = facts(QStringLiteral("1.2+beta"), QStringLiteral("45#2"), QStringLiteral("6.1.0"),
                                       QStringLiteral("Dell & Co. 100% Modèle #7 +fast"));
    const QString subject = QStringLiteral("Tolvenmark feedback");
    const QByteArray link = feedbackMailLink(tricky, subject);

    EXPECT_TRUE(link.startsWith("mailto:feedback@tolvenmark.org?subject=Tolvenmark%20feedback&body=%0A%0A%0ATolvenmark%"
                                "20"))
        << link.constData();
    const auto values = queryValues(link);
    ASSERT_EQ(values.size(), 2u) << link.constData();
    EXPECT_EQ(values.at(QStringLiteral("subject")), subject);
    EXPECT_EQ(values.at(QStringLiteral("body")), feedbackBody(tricky));

    // What the desktop is handed is the same link.
    const QUrl url = QUrl::fromEncoded(link, QUrl::StrictMode);
    ASSERT_TRUE(url.isValid()) << qPrintable(url.errorString());
    EXPECT_EQ(url.toEncoded(), link);
}

TEST(FeedbackMail, OpensOneMailToSupportAboutThisMachine) {
    std::vector<QUrl> opened;
    openFeedbackMail([&](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened.front().scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(opened.front().path(), QStringLiteral("feedback@tolvenmark.org"));
    const auto values = queryValues(opened.front().toEncoded());
    EXPECT_EQ(values.at(QStringLiteral("subject")), QStringLiteral("Tolvenmark feedback"));
    EXPECT_EQ(values.at(QStringLiteral("body")), feedbackBody(FeedbackFacts::current()));
}

} // namespace
} // namespace tolvenmark
