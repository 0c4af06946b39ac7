/*
 * Golden tests for ReminderCopy, which turns a ReminderReason and the moment's context into a
 * Reminder's headline, line, summary topic and state, signal, and any app to quit or update to
 * offer. The context is the time of day, how long pressure has been raised, the display server's
 * size and name, the OS version and the locale. One parameterized test builds that context the
 * same way for every GoldenCase. Smaller tests pin the helpers the wording leans on: the hover
 * panel's culprit sentence, the known-bug sentence, duration rounding, the late-hours window, the
 * accessibility label and UpdateOffer equality. Times fall on one day in UTC with US English, so
 * expected strings match no-break spaces and curly apostrophes exactly.
 */
#include "reminders/ReminderCopy.h"

#include "AppHistoryBuilder.h"
#include "fakes/TextPrinter.h"
#include "health/KnownBug.h"
#include "reminders/ReminderReason.h"
#include "reminders/ReminderRules.h"
#include "support/Calendar.h"

#include <QTimeZone>
#include <gtest/gtest.h>
#include <limits>
#include <ostream>

namespace tolvenmark {

// Prints a Reminder readably when an EXPECT_EQ fails. It is declared in tolvenmark so
// argument-dependent lookup finds it, and it prints the quit target and update only when they are
// set.
void PrintTo(const Reminder& r, std::ostream* out) {
    *out << "{headline ";
    PrintTo(r.headline, out);
    *out << ", line ";
    PrintTo(r.line, out);
    *out << ", summary ";
    PrintTo(r.summary.topic, out);
    *out << "/";
    PrintTo(r.summary.state, out);
    *out << ", signal " << name(r.signal) << ", aboutMemory " << r.isAboutMemory;
    if (r.appToQuit) {
        *out << ", quit ";
        PrintTo(r.appToQuit->name, out);
        *out << " (" << r.appToQuit->pid << ")";
    }
    if (r.update) {
        *out << ", update " << r.update->name() << " ";
        PrintTo(r.update->update(), out);
    }
    *out << "}";
}

namespace {

using testing::GiB;
using Reason = ReminderReason;
using Trouble = MemoryTrouble;
using Quiet = AppMemoryHistory::Quiet;

constexpr double minute = 60;
constexpr double hour = 3600;
constexpr double day = 86400;

const Calendar utc{QTimeZone::utc()};
const QLocale english{QLocale::English, QLocale::UnitedStates};

// Every timestamp falls on one fixed day in a UTC calendar, so a clock time maps to one Date with
// no daylight-saving shift.
Date on(QTime at) {
    return utc.date(QDate(2024, 1, 15), at);
}

// The pid is always 4242, matching quitting()'s QuitTarget, so expected and produced reminders
// compare equal.
AppCulprit culprit(const QString& name, std::uint64_t footprint, double share,
                   std::optional<AppCulprit::Growth> growth = std::nullopt, bool terminal = false,
                   bool browser = false) {
    return AppCulprit{name, 4242, footprint, share, growth, terminal, browser};
}

// The sleep runs from 01:00 to 07:00, starting at normal pressure, and ends at the given pressure
// and swap.
AfterSleep sleptWith(MemoryPressure after, std::uint64_t swapBefore, std::uint64_t swapAfter) {
    return AfterSleep{on(QTime(1, 0)), on(QTime(7, 0)), MemoryPressure::normal, swapBefore,
                      after,           swapAfter,       on(QTime(7, 0))};
}

KnownBug tcpBug(std::vector<double> warnings) {
    return KnownBug{KnownBug::ID::tcpClockWrap, {}, 49.7 * day, std::move(warnings), {}};
}

// The expected reminder is marked as about memory, with no app to quit and no update offer.
Reminder memory(const char16_t* headline, const char16_t* line, const char16_t* topic, const char16_t* state,
                ReminderSignal signal) {
    return Reminder{QString::fromUtf16(headline),
                    QString::fromUtf16(line),
                    {QString::fromUtf16(topic), QString::fromUtf16(state)},
                    signal,
                    std::nullopt,
                    true,
                    std::nullopt};
}

// A quit reminder's summary reads "Quit" over the app's name followed by a question mark.
Reminder quitting(const char16_t* headline, const char16_t* line, const QString& app, ReminderSignal signal) {
    Reminder r = memory(headline, line, u"Quit", u"", signal);
    r.summary.state = app + QLatin1Char('?');
    r.appToQuit = QuitTarget{app, 4242};
    return r;
}

// Used for uptime, update, known-bug and scheduled reminders, which are not about memory.
Reminder plain(const char16_t* headline, const char16_t* line, const char16_t* topic, const char16_t* state,
               ReminderSignal signal) {
    Reminder r = memory(headline, line, topic, state, signal);
    r.isAboutMemory = false;
    return r;
}

Reminder withUpdate(Reminder r, const char16_t* update) {
    r.update = UpdateOffer::suggested(QString::fromUtf16(update));
    return r;
}

// warningAgo and criticalAgo give how many seconds before now each pressure level began.
// windowServer is the display server's size in bytes, and an empty windowServerName yields the
// words "Display server".
struct GoldenCase {
    const char* name;
    Reason reason;
    Reminder expected;
    QTime at{14, 0};
    std::optional<double> warningAgo{};
    std::optional<double> criticalAgo{};
    std::optional<std::uint64_t> windowServer{};
    QString windowServerName{};
};

void PrintTo(const GoldenCase& c, std::ostream* out) {
    *out << c.name;
}

const ReminderSignal pressure = ReminderSignal::pressure;
const ReminderSignal swap = ReminderSignal::swap;
const ReminderSignal uptime = ReminderSignal::uptime;
const ReminderSignal awake = ReminderSignal::awake;

// Worked cases: 14:00 is not late under default rules, so the line ends "when you're ready?",
// while 21:00 and 08:59 are late and say "now?". Critical pressure says "now" at any hour. Raised
// pressure shows at least one minute, even at 20 seconds or starting five minutes ahead. A display
// server at 2 GiB takes the headline, but at 2 GiB minus one byte it does not. Swap up exactly 1
// GiB during sleep is mentioned; one byte less, or shrinking, is not. "%1" names pass through
// unchanged.
const GoldenCase goldenCases[] = {
    // Critical pressure asks to restart now even by day.
    {"criticalAtTwo", Reason{Reason::CriticalPressure{}},
     memory(u"Memory pressure red", u"Programs stall waiting for memory. Restart now?", u"Pressure", u"Red", pressure)},
    {"criticalForTwentyMinutes",
     Reason{Reason::CriticalPressure{}},
     memory(u"Memory pressure red", u"For 20\u00A0minutes. Restart now?", u"Pressure", u"Red", pressure),
     {14, 0},
     20 * minute,
     20 * minute},
    {"highPressureAtTwo", Reason{Reason::HighPressure{9 * day}},
     memory(u"Memory pressure yellow", u"9\u00A0days running. Restart when you\u2019re ready?", u"Pressure", u"Yellow",
            pressure)},
    {"highPressureAtNine",
     Reason{Reason::HighPressure{9 * day}},
     memory(u"Memory pressure yellow", u"9\u00A0days running. Restart now?", u"Pressure", u"Yellow", pressure),
     {21, 0}},
    {"highPressureForFiveMinutes",
     Reason{Reason::HighPressure{12 * day}},
     memory(u"Memory pressure yellow", u"For 5\u00A0minutes, 12\u00A0days running. Restart when you\u2019re ready?",
            u"Pressure", u"Yellow", pressure),
     {14, 0},
     5 * minute},
    {"highPressureForTwentySeconds",
     Reason{Reason::HighPressure{12 * day}},
     memory(u"Memory pressure yellow", u"For 1\u00A0minute, 12\u00A0days running. Restart when you\u2019re ready?",
            u"Pressure", u"Yellow", pressure),
     {14, 0},
     20},
    {"highPressureStartingAhead",
     Reason{Reason::HighPressure{12 * day}},
     memory(u"Memory pressure yellow", u"For 1\u00A0minute, 12\u00A0days running. Restart when you\u2019re ready?",
            u"Pressure", u"Yellow", pressure),
     {14, 0},
     -5 * minute},
    {"growingSwap", Reason{Reason::GrowingSwap{3 * GiB / 2, 5 * day + 3 * hour}},
     memory(u"Swap growing", u"Up 1.5\u00A0GB in the last hour, 5\u00A0days running. Restart when you\u2019re ready?",
            u"Swap", u"Growing", swap)},
    {"heavySwapBelowTheDisplayServerLimit",
     Reason{Reason::HeavySwap{6 * GiB, 9 * day}},
     memory(u"Swap at 6\u00A0GB", u"9\u00A0days running. Restart when you\u2019re ready?", u"Swap", u"6\u00A0GB", swap),
     {14, 0},
     {},
     {},
     2 * GiB - 1,
     QStringLiteral("Xorg")},
    {"heavySwapAtTheDisplayServerLimit",
     Reason{Reason::HeavySwap{6 * GiB, 9 * day}},
     memory(u"Xorg at 2\u00A0GB", u"It draws your screen. Restart when you\u2019re ready?", u"Swap", u"6\u00A0GB",
            swap),
     {14, 0},
     {},
     {},
     2 * GiB,
     QStringLiteral("Xorg")},
    {"criticalWithAnUnnamedDisplayServer",
     Reason{Reason::CriticalPressure{}},
     memory(u"Display server at 3\u00A0GB", u"It draws your screen. Restart now?", u"Pressure", u"Red", pressure),
     {14, 0},
     {},
     {},
     3 * GiB},
    {"highPressureWithADisplayServerAtNine",
     Reason{Reason::HighPressure{9 * day}},
     memory(u"gnome-shell at 2.5\u00A0GB", u"It draws your screen. Restart now?", u"Pressure", u"Yellow", pressure),
     {21, 0},
     {},
     {},
     5 * GiB / 2,
     QStringLiteral("gnome-shell")},
    {"swapRoseAGibibyteWhileAsleep",
     Reason{Reason::PressureAfterSleep{sleptWith(MemoryPressure::warning, GiB, 2 * GiB), {}}},
     memory(u"Memory pressure went yellow overnight",
            u"Swap up 1\u00A0GB while it slept. A restart usually clears it\u00A0\u2014 tonight?", u"Pressure",
            u"Up overnight", pressure)},
    {"swapRoseAByteLessWhileAsleep",
     Reason{Reason::PressureAfterSleep{sleptWith(MemoryPressure::warning, GiB, 2 * GiB - 1), {}}},
     memory(u"Memory pressure went yellow overnight", u"A restart usually clears it\u00A0\u2014 tonight?", u"Pressure",
            u"Up overnight", pressure)},
    {"swapShrankWhileAsleep", Reason{Reason::PressureAfterSleep{sleptWith(MemoryPressure::critical, 5 * GiB, GiB), {}}},
     memory(u"Memory pressure went red overnight", u"A restart usually clears it\u00A0\u2014 tonight?", u"Pressure",
            u"Up overnight", pressure)},
    {"afterSleepWithACulprit",
     Reason{Reason::PressureAfterSleep{
         sleptWith(MemoryPressure::warning, 0, 0),
         culprit(QStringLiteral("Browser"), 9 * GiB, 0.5, AppCulprit::Growth{3 * GiB, 5 * hour, Quiet::inBackground})}},
     quitting(u"Quit Browser?", u"It grew 3\u00A0GB in 5\u00A0hours and kept growing in the background.",
              QStringLiteral("Browser"), pressure)},
    {"quitTerminalAppWithoutGrowth",
     Reason{Reason::QuitApp{culprit(QStringLiteral("Cursor"), 15 * GiB, 0.583, {}, true),
                            Trouble{Trouble::HeavySwap{6 * GiB}}}},
     quitting(u"Quit Cursor?", u"Cursor and its terminal hold 58% of the memory apps are using (15\u00A0GB).",
              QStringLiteral("Cursor"), swap)},
    {"quitAppWhoseNameLooksLikeAPlaceholder",
     Reason{Reason::QuitApp{culprit(QStringLiteral("%1 Tab"), 4 * GiB, 0.25), Trouble{Trouble::HighPressure{}}}},
     quitting(u"Quit %1 Tab?", u"%1 Tab holds 25% of the memory apps are using (4\u00A0GB).", QStringLiteral("%1 Tab"),
              pressure)},
    {"quitBrowserThatGrewInUse",
     Reason{Reason::QuitApp{
         culprit(QStringLiteral("Browser"), 4 * GiB, 0.25, AppCulprit::Growth{2 * GiB, hour, {}}, false, true),
         Trouble{Trouble::GrowingSwap{GiB}}}},
     quitting(u"Browser up 2\u00A0GB", u"In 1\u00A0hour. Close its tabs\u00A0\u2014 if it doesn\u2019t drop, quit it.",
              QStringLiteral("Browser"), swap)},
    {"quitTerminalAppThatGrewInUse",
     Reason{Reason::QuitApp{culprit(QStringLiteral("Cursor"), 4 * GiB, 0.25, AppCulprit::Growth{2 * GiB, 20, {}}, true),
                            Trouble{Trouble::CriticalPressure{}}}},
     quitting(u"Cursor up 2\u00A0GB",
              u"Counting its terminal. Close its windows\u00A0\u2014 if it doesn\u2019t drop, quit it.",
              QStringLiteral("Cursor"), pressure)},
    {"quitAppThatGrewWithItsWindowsClosed",
     Reason{Reason::QuitApp{culprit(QStringLiteral("Editor"), 9 * GiB, 0.4,
                                    AppCulprit::Growth{3 * GiB, 5 * hour + 59 * minute, Quiet::windowsClosed}),
                            Trouble{Trouble::HighPressure{}}}},
     quitting(u"Quit Editor?", u"It grew 3\u00A0GB in 5\u00A0hours and kept growing after you closed its windows.",
              QStringLiteral("Editor"), pressure)},
    {"quitTerminalAppThatGrewWithItsWindowsClosed",
     Reason{Reason::QuitApp{culprit(QStringLiteral("Cursor"), 9 * GiB, 0.4,
                                    AppCulprit::Growth{2 * GiB, 5 * hour, Quiet::windowsClosed}, true),
                            Trouble{Trouble::HighPressure{}}}},
     quitting(u"Quit Cursor?", u"It and its terminal grew 2\u00A0GB and kept growing with its windows closed.",
              QStringLiteral("Cursor"), pressure)},
    {"quitTerminalAppThatGrewInTheBackground",
     Reason{Reason::QuitApp{culprit(QStringLiteral("Cursor"), 9 * GiB, 0.4,
                                    AppCulprit::Growth{2 * GiB, 5 * hour, Quiet::inBackground}, true),
                            Trouble{Trouble::GrowingSwap{GiB}}}},
     quitting(u"Quit Cursor?", u"It and its terminal grew 2\u00A0GB and kept growing in the background.",
              QStringLiteral("Cursor"), swap)},
    {"quitDidntHelpSwapGrowing",
     Reason{Reason::QuitDidntHelp{QStringLiteral("Browser"), Trouble{Trouble::GrowingSwap{GiB}}}},
     memory(u"Swap still growing", u"Even after quitting Browser. Restart when you\u2019re ready?", u"Swap",
            u"Still growing", swap)},
    {"quitDidntHelpSwapHeavy",
     Reason{Reason::QuitDidntHelp{QStringLiteral("Browser"), Trouble{Trouble::HeavySwap{6 * GiB}}}},
     memory(u"Swap still at 6\u00A0GB", u"Even after quitting Browser. Restart now?", u"Swap", u"Still 6\u00A0GB",
            swap),
     {21, 0}},
    {"quitDidntHelpPressureYellow",
     Reason{Reason::QuitDidntHelp{QStringLiteral("%1"), Trouble{Trouble::HighPressure{}}}},
     memory(u"Memory pressure still yellow", u"Even after quitting %1. Restart when you\u2019re ready?", u"Pressure",
            u"Still yellow", pressure)},
    {"quitDidntHelpPressureRed",
     Reason{Reason::QuitDidntHelp{QStringLiteral("Browser"), Trouble{Trouble::CriticalPressure{}}}},
     memory(u"Memory pressure still red", u"Even after quitting Browser. Restart now?", u"Pressure", u"Still red",
            pressure)},
    {"knownBugAtTheLastWarning", Reason{Reason::KnownBug{tcpBug({40 * day, 45 * day}), 46 * day}},
     plain(u"Awake 46\u00A0days",
           u"macOS\u00A026.3 stops opening new connections at about 50\u00A0\u2014 restart today?", u"Known bug",
           u"Today", awake)},
    {"knownBugAtAnEarlierWarning", Reason{Reason::KnownBug{tcpBug({40 * day, 45 * day}), 41 * day}},
     plain(u"Awake 41\u00A0days",
           u"macOS\u00A026.3 stops opening new connections at about 50\u00A0\u2014 restart this week?", u"Known bug",
           u"This week", awake)},
    {"knownBugBeforeAnyWarning", Reason{Reason::KnownBug{tcpBug({40 * day, 45 * day}), 30 * day}},
     plain(u"Awake 30\u00A0days",
           u"macOS\u00A026.3 stops opening new connections at about 50\u00A0\u2014 restart this week?", u"Known bug",
           u"This week", awake)},
    {"knownBugWithoutWarnings", Reason{Reason::KnownBug{tcpBug({}), 2 * day}},
     plain(u"Awake 2\u00A0days",
           u"macOS\u00A026.3 stops opening new connections at about 50\u00A0\u2014 restart today?", u"Known bug",
           u"Today", awake)},
    {"updateWithABuildByDay", Reason{Reason::UpdateWaiting{QStringLiteral("macOS 27.1 (25B78)"), 3 * day}},
     withUpdate(plain(u"macOS\u00A027.1\u00A0(25B78) waiting", u"3\u00A0days running. Install when you\u2019re ready?",
                      u"Update", u"macOS 27.1", uptime),
                u"macOS 27.1 (25B78)")},
    {"updateLate",
     Reason{Reason::UpdateWaiting{QStringLiteral("Debian 12.5"), 3 * day}},
     withUpdate(
         plain(u"Debian\u00A012.5 waiting", u"3\u00A0days running. Install now?", u"Update", u"Debian 12.5", uptime),
         u"Debian 12.5"),
     {8, 59}},
    {"scheduledWhileMemoryIsFine",
     Reason{Reason::Scheduled{10 * day, 10 * day, true}},
     plain(u"Scheduled restart",
           u"It\u2019s been 10\u00A0days, as you asked. Memory looks fine, so this one\u2019s optional.", u"Restart",
           u"Scheduled", uptime),
     {21, 0}},
    {"scheduledWhileMemoryIsNotFine",
     Reason{Reason::Scheduled{10 * day, 10 * day, false}},
     plain(u"Scheduled restart", u"It\u2019s been 10\u00A0days, as you asked. Restart now?", u"Restart", u"Scheduled",
           uptime),
     {21, 0}},
};

class ReminderCopyGolden : public ::testing::TestWithParam<GoldenCase> {};

// Every case gets the same context apart from its own fields, so a difference in output traces
// back to the case's reason, time, pressure ages or display server.
TEST_P(ReminderCopyGolden, WordsEveryReasonAndVariant) {
    const GoldenCase& c = GetParam();
    ReminderCopy copy;
    copy.now = on(c.at);
    // Under default rules the late window runs from 20:00 to 09:00, as the
    // IsLateFromEveningToMorning cases show. This choice drives the "now" versus "when you're
    // ready" wording.
    copy.isLate = ReminderCopy::isLateAt(copy.now, ReminderRules{}, utc);
    // A negative warningAgo puts the start after now; the golden case expects it still to read as
    // one minute.
    if (c.warningAgo) {
        copy.pressure.warningSince = copy.now - *c.warningAgo;
    }
    if (c.criticalAgo) {
        copy.pressure.criticalSince = copy.now - *c.criticalAgo;
    }
    copy.windowServer = c.windowServer;
    copy.windowServerName = c.windowServerName;
    // Version 26.3.0 prints as "26.3" in the known-bug line, while 26.3.1 prints in full in the
    // known-bug sentence test below.
    copy.macOS = MacOSVersion{26, 3, 0};
    copy.systemName = QStringLiteral("Debian GNU/Linux");
    copy.locale = english;

    EXPECT_EQ(copy.reminder(c.reason), c.expected);
}

INSTANTIATE_TEST_SUITE_P(ReminderCopy, ReminderCopyGolden, ::testing::ValuesIn(goldenCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Without growth, the sentence gives the app's share, with 0.583 rounded to 58%. Growth without a
// quiet reason reads "is at X, up Y in Z", and growth with one reads "grew Y in Z, to X, and kept
// growing" plus the reason. The terminal flag makes the subject "X and its terminal" with plural
// verbs. Ten seconds of growth reads as one minute, and "%2 %1" comes out unchanged rather than
// filled in.
TEST(ReminderCopy, SaysTheHoverPanelsSentenceAboutAnApp) {
    const auto grew = [](std::optional<Quiet> through) { return AppCulprit::Growth{3 * GiB, 2 * hour, through}; };
    const struct {
        AppCulprit culprit;
        const char16_t* expected;
    } cases[] = {
        {culprit(QStringLiteral("Browser"), 15 * GiB, 0.583),
         u"Browser holds 58% of the memory apps are using (15\u00A0GB)."},
        {culprit(QStringLiteral("Cursor"), 15 * GiB, 0.583, {}, true),
         u"Cursor and its terminal hold 58% of the memory apps are using (15\u00A0GB)."},
        {culprit(QStringLiteral("Safari"), 9 * GiB, 0.5, grew({})),
         u"Safari is at 9\u00A0GB, up 3\u00A0GB in 2\u00A0hours."},
        {culprit(QStringLiteral("Cursor"), 9 * GiB, 0.5, AppCulprit::Growth{2 * GiB, 10, {}}, true),
         u"Cursor and its terminal are at 9\u00A0GB, up 2\u00A0GB in 1\u00A0minute."},
        {culprit(QStringLiteral("Safari"), 9 * GiB, 0.5, grew(Quiet::inBackground)),
         u"Safari grew 3\u00A0GB in 2\u00A0hours, to 9\u00A0GB, and kept growing in the background."},
        {culprit(QStringLiteral("Cursor"), 9 * GiB, 0.5, grew(Quiet::inBackground), true),
         u"Cursor and its terminal grew 3\u00A0GB in 2\u00A0hours, to 9\u00A0GB, and kept growing in the background."},
        {culprit(QStringLiteral("Safari"), 9 * GiB, 0.5, grew(Quiet::windowsClosed)),
         u"Safari grew 3\u00A0GB in 2\u00A0hours, to 9\u00A0GB, and kept growing after you closed its windows."},
        {culprit(QStringLiteral("%2 %1"), 9 * GiB, 0.5, grew(Quiet::windowsClosed), true),
         u"%2 %1 and its terminal grew 3\u00A0GB in 2\u00A0hours, to 9\u00A0GB, and kept growing after you closed its "
         u"windows."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReminderCopy::culpritEvidence(c.culprit, english), QString::fromUtf16(c.expected));
    }
}

// The limit is rounded to the nearest whole day (49.5 becomes 50, 49.4 becomes 49), and NaN gives
// 0. Here the version has an ordinary space, unlike the no-break space in the reminder line.
TEST(ReminderCopy, SaysTheKnownBugsLimitInWholeDaysWithTheVersionsOrdinarySpace) {
    const struct {
        double limit;
        const char* expected;
    } cases[] = {
        {49.5 * day, "macOS 26.3.1 stops opening new connections at about 50 days awake."},
        {49.4 * day, "macOS 26.3.1 stops opening new connections at about 49 days awake."},
        {std::numeric_limits<double>::quiet_NaN(), "macOS 26.3.1 stops opening new connections at about 0 days awake."},
    };
    for (const auto& c : cases) {
        KnownBug bug = tcpBug({40 * day});
        bug.awakeLimit = c.limit;
        EXPECT_EQ(ReminderCopy::knownBugEvidence(bug, MacOSVersion{26, 3, 1}, english), QString::fromUtf8(c.expected));
    }
}

// The largest whole unit is kept and the rest dropped: 90 minutes reads 1 hour, a day minus a
// second reads 23 hours, and 59.9 seconds reads 0 minutes. Negative values round toward zero, so
// −90 minutes gives −1 hour, not −2. NaN reads as 0 minutes, and infinity and 1e300 give the same
// capped count of days.
TEST(ReminderCopy, WritesADurationInItsLargestUnitRoundedDown) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double infinity = std::numeric_limits<double>::infinity();
    const struct {
        double seconds;
        const char16_t* expected;
    } cases[] = {
        {0, u"0\u00A0minutes"},
        {59.9, u"0\u00A0minutes"},
        {60, u"1\u00A0minute"},
        {90 * minute, u"1\u00A0hour"},
        {day - 1, u"23\u00A0hours"},
        {2 * day + 5 * hour, u"2\u00A0days"},
        {nan, u"0\u00A0minutes"},
        {infinity, u"106,751,991,167,300\u00A0days"},
        {1e300, u"106,751,991,167,300\u00A0days"},
        {-90 * minute, u"-1\u00A0hour"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReminderCopy::durationText(c.seconds, english), QString::fromUtf16(c.expected)) << c.seconds;
    }
}

TEST(ReminderCopy, IsLateFromEveningToMorning) {
    // Builds rules that differ from the defaults only in the evening and morning times.
    const auto rules = [](QTime evening, QTime morning) {
        ReminderRules r;
        r.snoozeEvening = evening;
        r.snoozeMorning = morning;
        return r;
    };
    const ReminderRules defaults;
    // Evening before morning: late only from 01:00 to 09:00, so 23:00 is not late.
    const ReminderRules afterMidnight = rules(QTime(1, 0), QTime(9, 0));
    // With evening equal to morning, the window is empty and no time is late.
    const ReminderRules never = rules(QTime(9, 0), QTime(9, 0));
    // An invalid evening time counts as midnight, making the window 00:00 to 06:00.
    const ReminderRules unset = rules(QTime(), QTime(6, 0));
    const struct {
        const char* what;
        const ReminderRules& rules;
        QTime at;
        bool late;
    } cases[] = {
        {"wrapping, before the evening", defaults, QTime(19, 59), false},
        {"wrapping, at the evening", defaults, QTime(20, 0), true},
        {"wrapping, at midnight", defaults, QTime(0, 0), true},
        {"wrapping, before the morning", defaults, QTime(8, 59), true},
        {"wrapping, at the morning", defaults, QTime(9, 0), false},
        {"not wrapping, before the evening", afterMidnight, QTime(0, 59), false},
        {"not wrapping, at the evening", afterMidnight, QTime(1, 0), true},
        {"not wrapping, before the morning", afterMidnight, QTime(8, 59), true},
        {"not wrapping, at the morning", afterMidnight, QTime(9, 0), false},
        {"not wrapping, at night", afterMidnight, QTime(23, 0), false},
        {"evening equals morning", never, QTime(9, 0), false},
        {"a missing evening counts as midnight", unset, QTime(0, 0), true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReminderCopy::isLateAt(on(c.at), c.rules, utc), c.late) << c.what;
    }
}

// The label is the headline, then a period only if the headline does not already end in ".", "?"
// or "!", then a space and the line. An empty headline gets no period, which leaves a leading
// space.
TEST(Reminder, AnnouncesTheHeadlineAsASentenceBeforeTheLine) {
    const struct {
        const char* headline;
        const char* label;
    } cases[] = {
        {"Swap at 6 GB", "Swap at 6 GB. 9 days running."},
        {"Quit Browser?", "Quit Browser? 9 days running."},
        {"Wow!", "Wow! 9 days running."},
        {"Done.", "Done. 9 days running."},
        {"", " 9 days running."},
    };
    for (const auto& c : cases) {
        Reminder reminder;
        reminder.headline = QString::fromUtf8(c.headline);
        reminder.line = QStringLiteral("9 days running.");
        EXPECT_EQ(reminder.accessibilityLabel(), QString::fromUtf8(c.label)) << c.headline;
    }
}

// Equality compares both the kind of offer and the update's name. An "instead" offer reports its
// kind as "instead" and keeps the name unchanged.
TEST(UpdateOffer, IsEqualWhenCaseAndNameAre) {
    const auto name = QStringLiteral("Debian 12.5");
    EXPECT_EQ(UpdateOffer::suggested(name), UpdateOffer::suggested(name));
    EXPECT_NE(UpdateOffer::suggested(name), UpdateOffer::instead(name));
    EXPECT_NE(UpdateOffer::instead(name), UpdateOffer::instead(QStringLiteral("Debian 12.6")));
    EXPECT_EQ(UpdateOffer::instead(name).update(), name);
    EXPECT_EQ(UpdateOffer::instead(name).name(), "instead");
}

} // namespace
} // namespace tolvenmark
