/*
 * Tests the app menu's model, the QMenu adapter built on it, the About box and the build recorded
 * in the version. An `Owner` hands the menu actions that count their calls by name, plus a waiting
 * update that the test sets and the menu reads back on each refresh. The helpers flatten a menu
 * into all its entries, or into only the titles a user would see. The model tests cover order,
 * visibility after `refresh`, shortcuts and dispatch; the adapter test checks that popping the
 * QMenu brings it up to date; the last tests ask git whether the source is a checkout.
 */
#include "services/AppMenu.h"

#include "fakes/WaitUntil.h"
#include "services/AppMenuAdapter.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QFontMetrics>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <map>

namespace tolvenmark {
namespace {

using E = AppMenuEntry;

// Actions that count their calls, and a waiting update the test sets.
struct Owner {
    // Keyed by action name; `operator[]` makes a missing name read as 0, so tests can compare
    // counts without seeding the map.
    std::map<QString, int> calls;
    std::optional<QString> waiting;

    // The action keeps `this` and the raw `name` pointer, so it must not outlive the Owner, and
    // `name` must be a string literal.
    std::function<void()> counter(const char* name) {
        return [this, name] { ++calls[QString::fromLatin1(name)]; };
    }
    // With `withUpdates` false, `checkForUpdates` is left empty; `waitingUpdate` reads `waiting`
    // on every call, so a change shows at the next refresh; `canCheckForUpdates` stays unset
    // unless a test sets it.
    AppMenu::Actions actions(bool withUpdates) {
        AppMenu::Actions a{
            .openSettings = counter("settings"),
            .checkNow = counter("checkNow"),
            .showHistory = counter("history"),
            .showWelcome = counter("welcome"),
            .showAbout = counter("about"),
            .sendFeedback = counter("feedback"),
            .checkForUpdates = withUpdates ? counter("updates") : std::function<void()>(),
            .waitingUpdate = [this] { return waiting; },
            .quit = counter("quit"),
        };
        return a;
    }
};

// Unlike `shown`, this keeps hidden items, so it shows which entries exist at all.
std::vector<E> entries(const AppMenu& menu) {
    std::vector<E> out;
    for (const AppMenuItem& item : menu.items()) {
        out.push_back(item.entry);
    }
    return out;
}

// The menu as the user sees it: visible titles, "-" for a separator.
QStringList shown(const AppMenu& menu) {
    QStringList out;
    for (const AppMenuItem& item : menu.items()) {
        if (item.visible) {
            out << (item.isSeparator() ? QStringLiteral("-") : item.title);
        }
    }
    return out;
}

// The visible menu whenever no update item shows: 8 titles and 2 separators.
const QStringList fromSettingsDown = {QStringLiteral("Settings…"),
                                      QStringLiteral("Check Now"),
                                      QStringLiteral("Restart History…"),
                                      QStringLiteral("-"),
                                      QStringLiteral("Welcome to Tolvenmark…"),
                                      QStringLiteral("About Tolvenmark"),
                                      QStringLiteral("Check for Updates…"),
                                      QStringLiteral("Send Feedback…"),
                                      QStringLiteral("-"),
                                      QStringLiteral("Quit Tolvenmark")};

// Both `update` and `leadingSeparator` exist as entries but are hidden, so `shown` starts at
// Settings; an entry with no shortcut has an empty string.
TEST(AppMenu, WithoutAWaitingUpdateTheMenuStartsAtSettings) {
    Owner owner;
    AppMenu menu(owner.actions(true));
    EXPECT_EQ(entries(menu),
              (std::vector<E>{E::update, E::leadingSeparator, E::settings, E::checkNow, E::history, E::separator,
                              E::welcome, E::about, E::checkForUpdates, E::feedback, E::quitSeparator, E::quit}));
    EXPECT_EQ(shown(menu), fromSettingsDown);
    menu.refresh();
    EXPECT_EQ(shown(menu), fromSettingsDown);
    EXPECT_EQ(menu.item(E::settings)->shortcut, QStringLiteral("Ctrl+,"));
    EXPECT_EQ(menu.item(E::quit)->shortcut, QStringLiteral("Ctrl+Q"));
    EXPECT_EQ(menu.item(E::checkNow)->shortcut, QString());
}

// `waiting` is set after construction, so only `refresh` makes the update item appear; both update
// items call the one "updates" action, giving a count of 2.
TEST(AppMenu, AWaitingUpdateLeadsTheMenuAndAsksForACheck) {
    Owner owner;
    AppMenu menu(owner.actions(true));
    owner.waiting = QStringLiteral("1.0.1");
    menu.refresh();
    EXPECT_EQ(shown(menu), QStringList({QStringLiteral("Update to 1.0.1…"), QStringLiteral("-")}) + fromSettingsDown);

    menu.choose(E::update);
    menu.choose(E::checkForUpdates);
    EXPECT_EQ(owner.calls[QStringLiteral("updates")], 2);

    owner.waiting.reset();
    menu.refresh();
    EXPECT_EQ(shown(menu), fromSettingsDown);
}

// With no update action, the two update entries are missing rather than hidden: `item` returns
// null, and choosing a missing entry calls nothing.
TEST(AppMenu, WithoutUpdateChecksThereAreNoUpdateItems) {
    Owner owner;
    owner.waiting = QStringLiteral("1.0.1");
    AppMenu menu(owner.actions(false));
    menu.refresh();
    EXPECT_EQ(entries(menu), (std::vector<E>{E::settings, E::checkNow, E::history, E::separator, E::welcome, E::about,
                                             E::feedback, E::quitSeparator, E::quit}));
    EXPECT_EQ(menu.item(E::update), nullptr);
    menu.choose(E::update);
    EXPECT_TRUE(owner.calls.empty());
}

// Without a software updater installed, a check could not be carried out: neither update item is offered until
// one is.
TEST(AppMenu, WithoutAnUpdaterNeitherUpdateItemShows) {
    // `canCheck` is captured by reference, so flipping it and calling `refresh` shows the update
    // items without rebuilding the menu.
    Owner owner;
    bool canCheck = false;
    AppMenu::Actions actions = owner.actions(true);
    actions.canCheckForUpdates = [&canCheck] { return canCheck; };
    owner.waiting = QStringLiteral("1.0.1");
    AppMenu menu(std::move(actions));
    QStringList withoutCheck = fromSettingsDown;
    withoutCheck.removeAll(QStringLiteral("Check for Updates…"));
    EXPECT_EQ(shown(menu), withoutCheck);
    menu.refresh();
    EXPECT_EQ(shown(menu), withoutCheck);

    canCheck = true;
    menu.refresh();
    EXPECT_EQ(shown(menu), QStringList({QStringLiteral("Update to 1.0.1…"), QStringLiteral("-")}) + fromSettingsDown);
}

// A fresh Owner for each row means the map must hold exactly one call, which shows that no other
// action ran.
TEST(AppMenu, EachItemCallsItsOwnAction) {
    const std::pair<E, const char*> rows[] = {
        {E::settings, "settings"}, {E::checkNow, "checkNow"}, {E::history, "history"}, {E::welcome, "welcome"},
        {E::about, "about"},       {E::feedback, "feedback"}, {E::quit, "quit"},
    };
    for (const auto& [entry, name] : rows) {
        SCOPED_TRACE(name);
        Owner owner;
        AppMenu menu(owner.actions(true));
        menu.choose(entry);
        EXPECT_EQ(owner.calls, (std::map<QString, int>{{QString::fromLatin1(name), 1}}));
    }
}

// The 12 QActions mirror the model's 12 entries in order: 0 is update, 1 its separator, 2
// Settings, 4 history, 11 quit.
TEST(AppMenuAdapter, TheQMenuIsBroughtUpToDateBeforeItShows) {
    Owner owner;
    AppMenuAdapter adapter(owner.actions(true));
    QMenu* menu = adapter.menu();
    const QList<QAction*> actions = menu->actions();
    ASSERT_EQ(actions.size(), 12);
    EXPECT_FALSE(actions[0]->isVisible());
    EXPECT_FALSE(actions[1]->isVisible());
    EXPECT_TRUE(actions[1]->isSeparator());
    EXPECT_EQ(actions[2]->text(), QStringLiteral("Settings…"));
    EXPECT_EQ(actions[2]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Comma));
    EXPECT_EQ(actions[11]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));

    // `waiting` changes after the menu was built, so only the popup can make the update action
    // visible with its version.
    owner.waiting = QStringLiteral("1.0.1");
    menu->popup(QPoint(10, 10));
    ASSERT_TRUE(testing::waitUntil([&] { return menu->isVisible(); }));
    EXPECT_TRUE(actions[0]->isVisible());
    EXPECT_EQ(actions[0]->text(), QStringLiteral("Update to 1.0.1…"));
    EXPECT_TRUE(actions[1]->isVisible());

    actions[0]->trigger();
    actions[4]->trigger();
    EXPECT_EQ(owner.calls, (std::map<QString, int>{{QStringLiteral("updates"), 1}, {QStringLiteral("history"), 1}}));
    menu->close();
}

// The second call must not open a second box; after `close`, the wait gives event processing time
// to remove the box from the top-level widgets.
TEST(AboutBox, ShowsTheNameAndVersionOnce) {
    showAboutBox();
    showAboutBox();
    std::vector<QMessageBox*> boxes;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) {
            boxes.push_back(box);
        }
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes.front()->windowTitle(), QStringLiteral("About Tolvenmark"));
    EXPECT_EQ(boxes.front()->text(), QStringLiteral("Tolvenmark"));
    EXPECT_EQ(boxes.front()->informativeText(), aboutVersionText(AppVersion::current()));
    // A "?" would mean an unknown part of the version got into the text.
    EXPECT_FALSE(boxes.front()->informativeText().contains(QLatin1Char('?')));
    // Wide enough for the title beside a title bar's icon and buttons: before, a window manager cut it to
    // "Ab… ark".
    EXPECT_GE(boxes.front()->width(),
              QFontMetrics(QApplication::font()).horizontalAdvance(QStringLiteral("About Tolvenmark")) + 120);
    boxes.front()->close();
    EXPECT_TRUE(testing::waitUntil([&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<QMessageBox*>(widget)) {
                return false;
            }
        }
        return true;
    }));
}

// The build appears in parentheses only when it is known; with neither version nor build, the text
// is empty.
TEST(AboutBox, ShowsTheBuildOnlyWhenItIsKnown) {
    const std::pair<AppVersion, QString> rows[] = {
        {{QStringLiteral("1.2"), QStringLiteral("45")}, QStringLiteral("Version 1.2 (45)")},
        {{QStringLiteral("0.1.0"), QStringLiteral("6ca3a91e0b2c")}, QStringLiteral("Version 0.1.0 (6ca3a91e0b2c)")},
        {{QStringLiteral("0.1.0"), std::nullopt}, QStringLiteral("Version 0.1.0")},
        {{std::nullopt, std::nullopt}, QString()},
    };
    for (const auto& [version, text] : rows) {
        EXPECT_EQ(aboutVersionText(version), text);
    }
}

// Built from a git checkout, the build is the commit it was built from; built from anything else, there is none.
TEST(AppVersion, TheBuildIsTheCommitBuiltFrom) {
    // `--show-toplevel` prints the root of the repository holding `source`; only an exact
    // canonical match counts as a checkout, so a source tree nested inside some other repository
    // does not.
    const QString source = QStringLiteral(QT_TESTCASE_SOURCEDIR "/..");
    QProcess git;
    git.start(QStringLiteral("git"),
              {QStringLiteral("-C"), source, QStringLiteral("rev-parse"), QStringLiteral("--show-toplevel")});
    ASSERT_TRUE(git.waitForFinished(30000));
    const bool checkout =
        git.exitCode() == 0 && QFileInfo(QString::fromUtf8(git.readAll().trimmed())).canonicalFilePath() ==
                                   QFileInfo(source).canonicalFilePath();
    const std::optional<QString> build = AppVersion::current().build;
    if (!checkout) {
        EXPECT_EQ(build, std::nullopt);
        return;
    }
    ASSERT_TRUE(build.has_value());
    // The build must be 12 lowercase hex digits.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{12}$")).match(*build).hasMatch()) << qPrintable(*build);
    // A commit of this checkout (a later commit may have come since the build).
    git.start(QStringLiteral("git"), {QStringLiteral("-C"), source, QStringLiteral("cat-file"), QStringLiteral("-e"),
                                      *build + QStringLiteral("^{commit}")});
    ASSERT_TRUE(git.waitForFinished(30000));
    EXPECT_EQ(git.exitCode(), 0);
}

} // namespace
} // namespace tolvenmark
