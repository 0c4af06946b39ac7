/*
 * Unit tests for RestartChecklist's pure parts. They cover picking downloading processes from
 * power assertions, naming them, and choosing which browsers to watch. They also cover filtering
 * the open apps, reading a backup from a status map, and turning a checklist into rows. Providers
 * feeds read() a fixed answer for each of its five callbacks and records the IDs and PIDs asked
 * for. Tests can therefore check both the result and what was queried. Row text is compared in US
 * English, so numbers use commas as separators.
 */
#include "actions/RestartChecklist.h"

#include "fakes/TextPrinter.h"
#include "support/AppId.h"

#include <QSet>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <limits>
#include <ostream>
#include <unordered_set>

namespace tolvenmark {

// gtest finds this overload by argument-dependent lookup, so a failing row prints as its kind and
// text. The array is indexed by the enum's underlying value, in the order warning, clear, info.
void PrintTo(const RestartChecklist::Row& row, std::ostream* out) {
    const char* kinds[] = {"warning", "clear", "info"};
    *out << kinds[static_cast<int>(row.kind)] << " ";
    PrintTo(row.text, out);
}

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using App = RestartChecklist::App;
using Backup = RestartChecklist::Backup;
using Kind = RestartChecklist::Row::Kind;
using Row = RestartChecklist::Row;

const QLocale english{QLocale::English, QLocale::UnitedStates};

// Only the assertion's name and level vary. The type and the "firefox-bin" process name are fixed,
// and the level defaults to 1.
PowerAssertion assertion(const char* name, std::optional<std::int64_t> level = 1) {
    return PowerAssertion{QStringLiteral("PreventUserIdleSystemSleep"), QString::fromUtf8(name), level,
                          QStringLiteral("firefox-bin")};
}

// A null id gives an app without an ID, as with "Editor" or "xterm".
App app(const char* name, const char* id = nullptr) {
    return App{QString::fromUtf8(name), id ? std::optional(QString::fromUtf8(id)) : std::nullopt};
}

// The providers of one read, each a fixed answer; what the checklist asked of them is kept.
struct Providers {
    AssertionsByProcess assertions;
    std::optional<QVariantMap> status;
    std::vector<App> running;
    QStringList installed;
    std::map<std::int32_t, App> names;

    // askedIDs keeps only the last list passed to the installed lookup. askedPIDs appends every
    // PID looked up, in call order.
    QStringList askedIDs;
    std::vector<std::int32_t> askedPIDs;

    // The callbacks go in the order read() takes them: assertions, backup status, running apps,
    // installed browsers by ID, and app by PID.
    RestartChecklist read() {
        return RestartChecklist::read([this] { return assertions; }, [this] { return status; },
                                      [this] { return running; },
                                      [this](const QStringList& ids) {
                                          askedIDs = ids;
                                          return installed;
                                      },
                                      [this](std::int32_t pid) -> std::optional<App> {
                                          askedPIDs.push_back(pid);
                                          const auto found = names.find(pid);
                                          // An unknown PID gives nullopt, so the checklist falls
                                          // back to the assertion's process name.
                                          return found == names.end() ? std::nullopt : std::optional(found->second);
                                      });
    }
};

TEST(RestartChecklist, CountsAProcessAsDownloadingWhileItHoldsANamedAssertion) {
    const AssertionsByProcess assertions{
        {900, {assertion("Download in progress")}},
        {400, {assertion("Playing audio"), assertion("Safari Downloads In Progress", 255)}},
        {500, {assertion("Download in progress", std::nullopt)}},
        {600, {assertion("Download in progress", 0)}},
        {700, {assertion("download in progress")}},
        {0, {assertion("Video playing")}},
    };
    // Traced case by case: 900 and 500 qualify with level 1 and with no level. 400 qualifies
    // through its "Safari Downloads In Progress" assertion at level 255. 600 has level 0 and 700
    // differs only in case, so neither counts. PID 0 holds no download name. The result comes out
    // in ascending order.
    EXPECT_THAT(RestartChecklist::downloadingPIDs(assertions), ElementsAre(400, 500, 900));
    EXPECT_THAT(RestartChecklist::downloadingPIDs({}), IsEmpty());
}

// A process no app names goes by what its download assertion calls it; only a process nothing names goes by
// its number.
TEST(RestartChecklist, NamesEachDownloadingAppOnceByItsLowestProcess) {
    Providers p;
    PowerAssertion unnamed = assertion("Download in progress");
    unnamed.processName.clear();
    PowerAssertion wget = assertion("Download in progress");
    wget.processName = QStringLiteral("wget");
    p.assertions = {{900, {assertion("Download in progress")}},
                    {77, {assertion("Playing audio"), wget}},
                    {400, {assertion("Download in progress")}},
                    {1200, {assertion("Download in progress")}},
                    {55, {unnamed}}};
    p.names = {{400, app("Firefox", "firefox-esr")}, {900, app("Firefox", "firefox-esr")}, {1200, app("Chromium")}};
    const auto checklist = p.read();
    // PIDs are looked up in ascending order. For 55, no app answers and the process name is empty,
    // so it becomes "Process 55". For 77, no app answers, so its download assertion's process name
    // "wget" is used. 400 gives "Firefox", and 900, which is also Firefox, is dropped as a repeat.
    // 1200 gives "Chromium".
    EXPECT_THAT(checklist.downloads, ElementsAre(QStringLiteral("Process 55"), QStringLiteral("wget"),
                                                 QStringLiteral("Firefox"), QStringLiteral("Chromium")));
    EXPECT_THAT(p.askedPIDs, ElementsAre(55, 77, 400, 900, 1200));
}

TEST(RestartChecklist, WatchesRunningBrowsersInTheirOrderElseTheInstalledOnes) {
    Providers running;
    running.running = {app("Files", "org.gnome.Nautilus"), app("Firefox", "firefox-esr"), app("Editor"),
                       app("Chrome", "google-chrome"), app("Safari", "com.apple.Safari")};
    running.installed = {QStringLiteral("never asked")};
    EXPECT_THAT(running.read().watchedBrowsers,
                ElementsAre(QStringLiteral("Firefox"), QStringLiteral("Chrome"), QStringLiteral("Safari")));
    // While any browser is running, the installed lookup is never called. Here Files and Editor
    // are skipped and the running order is kept.
    EXPECT_THAT(running.askedIDs, IsEmpty());

    Providers installed;
    installed.running = {app("Editor", "org.gnome.TextEditor")};
    installed.installed = {QStringLiteral("Google Chrome"), QStringLiteral("Firefox ESR")};
    EXPECT_THAT(installed.read().watchedBrowsers,
                ElementsAre(QStringLiteral("Google Chrome"), QStringLiteral("Firefox ESR")));
    // With no browser running, the lookup gets the full list of known browser IDs. Its answer is
    // used as given, in its own order.
    ASSERT_EQ(installed.askedIDs.size(), 22);
    EXPECT_EQ(installed.askedIDs.first(), QStringLiteral("com.google.Chrome"));
    EXPECT_EQ(installed.askedIDs[1], QStringLiteral("google-chrome"));
    EXPECT_EQ(installed.askedIDs.last(), QStringLiteral("org.mozilla.firefox"));
}

TEST(RestartChecklist, ListsOpenAppsButTheFileManagersAndItself) {
    Providers p;
    p.running = {app("Finder", "com.apple.finder"),
                 app("Terminal", "org.gnome.Terminal"),
                 app("Files", "org.gnome.Nautilus"),
                 app("Dolphin", "org.kde.dolphin"),
                 app("Tolvenmark", appId),
                 app("xterm"),
                 app("Terminal", "org.gnome.Terminal"),
                 app("Thunar", "thunar")};
    // The file managers of each desktop and this app's own appId are removed. Repeated names and
    // apps without an ID stay.
    EXPECT_THAT(p.read().openApps,
                ElementsAre(QStringLiteral("Terminal"), QStringLiteral("xterm"), QStringLiteral("Terminal")));
}

TEST(RestartChecklist, TakesTheBackupAndItsNameFromTheStatus) {
    Providers none;
    const auto unknown = none.read();
    // With no status at all, there is no backup and the name is empty.
    EXPECT_EQ(unknown.backup, std::nullopt);
    EXPECT_EQ(unknown.backupName, QString());

    Providers idle;
    idle.status = QVariantMap{{QStringLiteral("Running"), false}, {QStringLiteral("Name"), QStringLiteral("Déjà Dup")}};
    // A status that is not running still supplies the backup's name.
    EXPECT_EQ(idle.read().backup, std::nullopt);
    EXPECT_EQ(idle.read().backupName, QStringLiteral("Déjà Dup"));

    Providers working;
    working.status = QVariantMap{{QStringLiteral("Running"), true}, {QStringLiteral("Name"), QStringLiteral("borg")}};
    // Running with no estimate gives a Backup with an empty estimate, not nullopt.
    EXPECT_EQ(working.read().backup, Backup{});
    EXPECT_EQ(working.read().backupName, QStringLiteral("borg"));
}

TEST(RestartChecklist, ReadsABackupOnlyWhenRunningIsTrueWithAPositiveEstimate) {
    const QString running = QStringLiteral("Running");
    const QString left = QStringLiteral("TimeRemaining");
    const QString progress = QStringLiteral("Progress");
    // Rules the cases pin down: "Running" must be the boolean true, since 1 and "true" give
    // nullopt. When the Progress map carries TimeRemaining, that value is used even if invalid. An
    // empty Progress map falls back to the top-level TimeRemaining. The estimate counts only if it
    // is a positive, non-NaN number, not text.
    const struct {
        const char* what;
        QVariantMap status;
        std::optional<Backup> backup;
    } cases[] = {
        {"estimate in the progress", {{running, true}, {progress, QVariantMap{{left, 150}}}}, Backup{150.0}},
        {"estimate at the top", {{running, true}, {left, 90.5}}, Backup{90.5}},
        {"progress without an estimate", {{running, true}, {progress, QVariantMap{}}, {left, 30}}, Backup{30.0}},
        {"the progress wins", {{running, true}, {progress, QVariantMap{{left, 0}}}, {left, 30}}, Backup{}},
        {"no estimate", {{running, true}}, Backup{}},
        {"an estimate of 0", {{running, true}, {left, 0}}, Backup{}},
        {"a negative estimate", {{running, true}, {left, -5}}, Backup{}},
        {"an estimate as text", {{running, true}, {left, QStringLiteral("150")}}, Backup{}},
        {"an estimate that is not a number",
         {{running, true}, {left, std::numeric_limits<double>::quiet_NaN()}},
         Backup{}},
        {"not running", {{running, false}, {left, 150}}, std::nullopt},
        {"running as a number", {{running, 1}}, std::nullopt},
        {"running as text", {{running, QStringLiteral("true")}}, std::nullopt},
        {"empty", {}, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Backup::fromStatus(c.status), c.backup) << c.what;
    }
}

struct RowsCase {
    const char* name;
    RestartChecklist checklist;
    std::vector<Row> rows;
};

void PrintTo(const RowsCase& c, std::ostream* out) {
    *out << c.name;
}

// Returns the first count of five fixed app names; count is clamped by mid.
QStringList names(int count) {
    const QStringList all{QStringLiteral("Google Chrome"), QStringLiteral("Pages"), QStringLiteral("Terminal"),
                          QStringLiteral("Mail"), QStringLiteral("Notes")};
    return all.mid(0, count);
}

// Fields go in declaration order: downloads, watched browsers, backup, open apps, backup name. The
// name defaults to "Déjà Dup".
RestartChecklist checklist(QStringList downloads, QStringList browsers, std::optional<Backup> backup, QStringList apps,
                           QString backupName = QStringLiteral("Déjà Dup")) {
    return RestartChecklist{std::move(downloads), std::move(browsers), backup, std::move(apps), std::move(backupName)};
}

const Row noBackup{Kind::clear, QStringLiteral("Déjà Dup isn\u2019t backing up")};
const Row noApps{Kind::info, QStringLiteral("No other apps are open.")};

// Row order: the downloads row, then the backup row, then the open-apps row. A clear no-downloads
// row appears only when browsers are watched and none is downloading. Durations put a no-break
// space before the unit: 150 seconds reads as 3 minutes and 120 as 2. An infinite estimate still
// gives a finite day count. The app list names at most three, and an ellipsis follows the third
// when there are four or more. An empty backup name falls back to "Backup".
const RowsCase rowsCases[] = {
    {"nothingAtAll", checklist({}, {}, {}, {}), {noBackup, noApps}},
    {"noDownloadsInTwoBrowsers",
     checklist({}, {QStringLiteral("Google Chrome"), QStringLiteral("Firefox")}, {}, {}),
     {{Kind::clear, QStringLiteral("No downloads in Google Chrome or Firefox")}, noBackup, noApps}},
    {"oneDownload",
     checklist({QStringLiteral("Firefox")}, {QStringLiteral("Firefox")}, {}, names(1)),
     {{Kind::warning, QStringLiteral("Firefox is downloading. Restarting stops it.")},
      noBackup,
      {Kind::info, QStringLiteral("Google Chrome is open. If it has unsaved work, it will ask first.")}}},
    {"twoDownloads",
     checklist({QStringLiteral("Firefox"), QStringLiteral("Process 77")}, {}, {}, names(3)),
     {{Kind::warning, QStringLiteral("Firefox and Process 77 are downloading. Restarting stops them.")},
      noBackup,
      {Kind::info, QStringLiteral("3 apps are open (Google Chrome, Pages, Terminal). Any with unsaved work will ask "
                                  "first.")}}},
    {"backupWithAnEstimate",
     checklist({}, {}, Backup{150.0}, names(5)),
     {{Kind::warning, QStringLiteral("Déjà Dup is backing up, about 3\u00A0minutes left.")},
      {Kind::info, QStringLiteral("5 apps are open (Google Chrome, Pages, Terminal\u2026). Any with unsaved work will "
                                  "ask first.")}}},
    {"backupWithAnEstimateOnTheMinute",
     checklist({}, {}, Backup{120.0}, names(2)),
     {{Kind::warning, QStringLiteral("Déjà Dup is backing up, about 2\u00A0minutes left.")},
      {Kind::info, QStringLiteral("2 apps are open (Google Chrome, Pages). Any with unsaved work will ask first.")}}},
    {"backupWithAnEndlessEstimate",
     checklist({}, {}, Backup{std::numeric_limits<double>::infinity()}, {}, QStringLiteral("borg")),
     {{Kind::warning, QStringLiteral("borg is backing up, about 106,751,991,167,300\u00A0days left.")}, noApps}},
    {"backupWithoutAnEstimate",
     checklist({}, {}, Backup{}, {}, QStringLiteral("borg")),
     {{Kind::warning, QStringLiteral("borg is backing up.")}, noApps}},
    {"unnamedBackup",
     checklist({}, {}, {}, names(4), QString()),
     {{Kind::clear, QStringLiteral("Backup isn\u2019t backing up")},
      {Kind::info, QStringLiteral("4 apps are open (Google Chrome, Pages, Terminal\u2026). Any with unsaved work will "
                                  "ask first.")}}},
};

class RestartChecklistRows : public ::testing::TestWithParam<RowsCase> {};

TEST_P(RestartChecklistRows, SayWhatARestartWouldInterrupt) {
    EXPECT_EQ(GetParam().checklist.rows(english), GetParam().rows);
}

// Each instance is named after its case, so a failure points to the row.
INSTANTIATE_TEST_SUITE_P(RestartChecklist, RestartChecklistRows, ::testing::ValuesIn(rowsCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Rows that differ only in kind are distinct, while equal kind and text collapse. This holds in
// both std::unordered_set and QSet, so Row hashes with both std::hash and qHash.
TEST(RestartChecklist, RowsAreHashableOverKindAndText) {
    const Row warning{Kind::warning, QStringLiteral("borg is backing up.")};
    const Row clear{Kind::clear, QStringLiteral("borg is backing up.")};
    const std::unordered_set<Row> rows{warning, clear, warning};
    EXPECT_EQ(rows.size(), 2U);
    EXPECT_EQ(QSet<Row>({warning, Row{Kind::warning, QStringLiteral("borg is backing up.")}}).size(), 1);
}

} // namespace
} // namespace tolvenmark
