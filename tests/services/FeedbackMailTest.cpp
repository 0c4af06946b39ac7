/*
 * Tests the feedback mail. feedbackBody formats the app, system and machine facts, and
 * feedbackMailLink percent-encodes the subject and that body into a mailto link. openFeedbackMail
 * then works through a FeedbackDesk of callbacks: it looks up a mail program, opens the link, or
 * shows the address instead. Desk records what those callbacks were asked, and the tests wait on
 * the records with waitUntil rather than checking right after the call. One test points the XDG
 * variables and PATH at a temporary tree so the default mail-program lookup runs against files the
 * row controls.
 */
#include "services/FeedbackMail.h"

#include "fakes/ScopedEnvironment.h"
#include "fakes/TempDir.h"
#include "fakes/WaitUntil.h"
#include "services/FeedbackAddressBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QUrl>
#include <condition_variable>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>

namespace tolvenmark {
namespace {

// The system name is fixed; version, build, kernel and model are optional so each row can leave
// any of them out.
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
    // Splits only on '&' and on the first '=', decoding after the split, so the result is right
    // only if the link encodes every '&' and '=' inside a value.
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
    // The body opens with three newlines. A missing version or build prints '?', a missing kernel
    // drops the parenthesis after the system name, and a missing model drops the last line.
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
    // The values carry '+', '#', '&', '%' and a non-ASCII letter, each of which would change or
    // cut the query if it were left raw.
    const FeedbackFacts tricky = facts(QStringLiteral("1.2+beta"), QStringLiteral("45#2"), QStringLiteral("6.1.0"),
                                       QStringLiteral("Dell & Co. 100% Modèle #7 +fast"));
    const QString subject = QStringLiteral("Tolvenmark feedback");
    const QByteArray link = feedbackMailLink(tricky, subject);

    // Spaces must come out as %20 rather than '+', and newlines as %0A.
    EXPECT_TRUE(link.startsWith("mailto:feedback@tolvenmark.org?subject=Tolvenmark%20feedback&body=%0A%0A%0ATolvenmark%"
                                "20"))
        << link.constData();
    const auto values = queryValues(link);
    // Exactly two keys proves that the '&' in the model did not split the body.
    ASSERT_EQ(values.size(), 2u) << link.constData();
    EXPECT_EQ(values.at(QStringLiteral("subject")), subject);
    EXPECT_EQ(values.at(QStringLiteral("body")), feedbackBody(tricky));

    // What the desktop is handed is the same link.
    const QUrl url = QUrl::fromEncoded(link, QUrl::StrictMode);
    ASSERT_TRUE(url.isValid()) << qPrintable(url.errorString());
    // Strict parsing and re-encoding must reproduce the same bytes, so QUrl alters nothing on the
    // way to the desktop.
    EXPECT_EQ(url.toEncoded(), link);
}

// What openFeedbackMail did on a desk the test sets up: the mails opened and the times the address was shown.
struct Desk {
    // The defaults are the plain path: a mail program is found and the open succeeds.
    std::optional<std::string> mailProgram = "thunderbird";
    bool opens = true;
    std::vector<QUrl> opened;
    int addressShown = 0;

    // The callbacks capture this, so the Desk must outlive every call made through them, including
    // calls that arrive while the test is waiting.
    FeedbackDesk desk() {
        return FeedbackDesk{.open =
                                [this](const QUrl& url) {
                                    opened.push_back(url);
                                    return opens;
                                },
                            .mailProgram = [this] { return mailProgram; },
                            .showAddress = [this] { ++addressShown; }};
    }
};

// Expects one mail to the fixed address with the fixed subject, whose body is the current
// machine's facts, and no address box.
TEST(FeedbackMail, OpensOneMailToSupportAboutThisMachine) {
    Desk desk;
    openFeedbackMail(desk.desk());
    ASSERT_TRUE(testing::waitUntil([&] { return !desk.opened.empty(); }));
    ASSERT_EQ(desk.opened.size(), 1u);
    EXPECT_EQ(desk.opened.front().scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(desk.opened.front().path(), QStringLiteral("feedback@tolvenmark.org"));
    const auto values = queryValues(desk.opened.front().toEncoded());
    EXPECT_EQ(values.at(QStringLiteral("subject")), QStringLiteral("Tolvenmark feedback"));
    EXPECT_EQ(values.at(QStringLiteral("body")), feedbackBody(FeedbackFacts::current()));
    EXPECT_EQ(desk.addressShown, 0);
}

// Without a mail program xdg-open still reports success and the mail goes nowhere: the address shows instead.
TEST(FeedbackMail, WithoutAMailProgramTheAddressShowsInstead) {
    struct Row {
        const char* name;
        std::optional<std::string> mailProgram;
        bool opens;
        std::size_t opened;
    };
    // In the first row no program is found, so nothing opens even though an open would succeed. In
    // the second a program is found but the open reports failure, so one open is tried and the
    // address still shows.
    const Row rows[] = {{"no mail program", std::nullopt, true, 0},
                        {"the desktop takes no mail", "thunderbird", false, 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Desk desk;
        desk.mailProgram = row.mailProgram;
        desk.opens = row.opens;
        openFeedbackMail(desk.desk());
        ASSERT_TRUE(testing::waitUntil([&] { return desk.addressShown == 1; }));
        EXPECT_EQ(desk.opened.size(), row.opened);
    }
}

// The menu's Send Feedback… asks the desktop's own default: a mail program chosen in mimeapps.list gets the mail
// though its entry lists no mailto links, and one whose association was removed does not; nor does one that would
// not start, its program gone from the path or its entry replaced by a user's own that no longer takes the links.
TEST(FeedbackMail, TheMailGoesToTheMailProgramTheUserChose) {
    struct Row {
        const char* name;
        std::vector<std::pair<const char*, QByteArray>> files;
        std::vector<const char*> programs; // on the path
        std::size_t opened;
    };
    // The first entry claims no mailto scheme and the second claims it, so the first can become
    // the handler only through mimeapps.list.
    const QByteArray mutt = "[Desktop Entry]\nType=Application\nName=Mutt\nExec=mutt %u\n";
    const QByteArray thunderbird = "[Desktop Entry]\nType=Application\nName=Thunderbird\nExec=thunderbird %u\n"
                                   "MimeType=x-scheme-handler/mailto;\n";
    const QByteArray chosen = "[Default Applications]\nx-scheme-handler/mailto=mutt.desktop;\n";
    // share/ is the user data home, usr/ the system data dirs and config/ the user config. A user
    // entry with the same file name as a system entry hides it, even when the system cache lists
    // that name.
    const Row rows[] = {
        {"chosen in mimeapps.list",
         {{"share/applications/mutt.desktop", mutt}, {"config/mimeapps.list", chosen}},
         {"mutt"},
         1},
        {"nothing chosen", {{"share/applications/mutt.desktop", mutt}}, {"mutt"}, 0},
        {"association removed",
         {{"usr/applications/thunderbird.desktop", thunderbird},
          {"config/mimeapps.list", "[Removed Associations]\nx-scheme-handler/mailto=thunderbird.desktop;\n"}},
         {"thunderbird"},
         0},
        {"chosen, its program gone",
         {{"share/applications/mutt.desktop", mutt}, {"config/mimeapps.list", chosen}},
         {"thunderbird"},
         0},
        {"its program gone", {{"usr/applications/thunderbird.desktop", thunderbird}}, {"mutt"}, 0},
        {"replaced by the user's own entry that takes no mailto links",
         {{"usr/applications/thunderbird.desktop", thunderbird},
          {"usr/applications/mimeinfo.cache", "[MIME Cache]\nx-scheme-handler/mailto=thunderbird.desktop;\n"},
          {"share/applications/thunderbird.desktop",
           "[Desktop Entry]\nType=Application\nName=Thunderbird\nExec=thunderbird %u\n"}},
         {"thunderbird"},
         0},
        {"the system's entry, listed by its cache",
         {{"usr/applications/thunderbird.desktop", thunderbird},
          {"usr/applications/mimeinfo.cache", "[MIME Cache]\nx-scheme-handler/mailto=thunderbird.desktop;\n"}},
         {"thunderbird"},
         1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        testing::TempDir dir;
        for (const auto& [path, text] : row.files) {
            dir.write(QLatin1String(path), text);
        }
        for (const char* program : row.programs) {
            dir.writeProgram(QStringLiteral("bin/") + QLatin1String(program));
        }
        // Every XDG search path and PATH lead into the temporary tree, so the lookup sees only
        // this row's files and programs.
        const testing::ScopedEnvironment config("XDG_CONFIG_HOME", dir.file(QStringLiteral("config")).toUtf8());
        const testing::ScopedEnvironment configDirs("XDG_CONFIG_DIRS", dir.file(QStringLiteral("etc")).toUtf8());
        const testing::ScopedEnvironment data("XDG_DATA_HOME", dir.file(QStringLiteral("share")).toUtf8());
        const testing::ScopedEnvironment dataDirs("XDG_DATA_DIRS", dir.file(QStringLiteral("usr")).toUtf8());
        const testing::ScopedEnvironment path("PATH", dir.file(QStringLiteral("bin")).toUtf8());
        Desk desk;
        // Keeps the recording open and showAddress callbacks but takes mailProgram from a
        // default-constructed desk, so the shipped lookup runs.
        FeedbackDesk shipped = desk.desk();
        shipped.mailProgram = FeedbackDesk().mailProgram;
        openFeedbackMail(shipped);
        // Waits for exactly one outcome, a mail or the address, before counting mails.
        ASSERT_TRUE(testing::waitUntil([&] { return desk.opened.size() + desk.addressShown == 1; }));
        EXPECT_EQ(desk.opened.size(), row.opened);
    }
}

// A lookup stuck on a hung folder: the address shows within the bound, and the mail never opens.
TEST(FeedbackMail, AStuckLookupShowsTheAddressOnceItsBoundIsOver) {
    // Gate is shared through a shared_ptr because the blocked lookup may still be waiting on it
    // after the test body's locals are gone.
    struct Gate {
        std::mutex mutex;
        std::condition_variable opened;
        bool open = false;
    };
    const auto gate = std::make_shared<Gate>();
    Desk desk;
    FeedbackDesk stuck = desk.desk();
    stuck.mailProgram = [gate]() -> std::optional<std::string> {
        std::unique_lock lock(gate->mutex);
        gate->opened.wait(lock, [&] { return gate->open; });
        return "thunderbird";
    };
    // A short bound keeps the wait for the address brief.
    stuck.bound = 0.05;
    openFeedbackMail(stuck);
    ASSERT_TRUE(testing::waitUntil([&] { return desk.addressShown == 1; }));
    EXPECT_TRUE(desk.opened.empty());
    {
        // Setting the flag under the mutex means the waiting predicate cannot miss it, and
        // releasing it lets the blocked lookup return instead of waiting forever.
        const std::lock_guard lock(gate->mutex);
        gate->open = true;
    }
    gate->opened.notify_all();
}

// Two calls must leave a single visible box. Its text has no line break, and its Copy Address
// button puts the address on the clipboard.
TEST(FeedbackAddressBox, SaysWhereToWriteInOneLineAndCopiesTheAddress) {
    showFeedbackAddress();
    showFeedbackAddress();
    std::vector<QMessageBox*> boxes;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) {
            boxes.push_back(box);
        }
    }
    ASSERT_EQ(boxes.size(), 1u);
    QMessageBox& box = *boxes.front();
    EXPECT_EQ(box.text(),
              QStringLiteral("No mail program is set up: write to feedback@tolvenmark.org from any mail account."));
    EXPECT_FALSE(box.text().contains(QLatin1Char('\n')));
    QAbstractButton* copy = nullptr;
    for (QAbstractButton* button : box.buttons()) {
        if (button->text() == QStringLiteral("Copy Address")) {
            copy = button;
        }
    }
    ASSERT_NE(copy, nullptr);
    // Clearing first proves that the clipboard text comes from the click.
    QGuiApplication::clipboard()->clear();
    copy->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("feedback@tolvenmark.org"));
    // Closing the box keeps it from being found among the top-level widgets by a later test.
    box.close();
}

} // namespace
} // namespace tolvenmark
