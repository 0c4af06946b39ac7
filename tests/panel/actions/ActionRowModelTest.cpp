/*
 * Pins down the action row's model and its texts. It covers which buttons each input and mode
 * produces, and which one is prominent. It covers the order of candidate sets tried when space is
 * short, and how a set is chosen, shortened and widened to a given width. It also covers which
 * message line wins, the motions between modes, and the words for snoozes, restart problems,
 * waiting and the install-instead link. Most cases compare only button kinds and prominence,
 * through `shown`, so changes to labels or widths do not disturb the set tests.
 */
#include "panel/actions/ActionRowModel.h"

#include "fakes/TextPrinter.h"
#include "panel/actions/ActionRowTexts.h"
#include "support/Calendar.h"

#include <gtest/gtest.h>
#include <ostream>

namespace tolvenmark {
namespace {

using Kind = RowButton::Kind;

// Shared fixtures: two quit targets with different names and ids, and one update offered both as a
// suggestion and as "instead". The two offers lead to different buttons and links below.
const QuitTarget safari{QStringLiteral("Safari"), 41};
const QuitTarget mail{QStringLiteral("Mail"), 42};
const UpdateOffer suggested = UpdateOffer::suggested(QStringLiteral("Debian 12.9"));
const UpdateOffer instead = UpdateOffer::instead(QStringLiteral("Debian 12.9"));

// What a set shows: each button's kind, and which are prominent.
struct Shown {
    Kind kind;
    bool isProminent;
    bool operator==(const Shown&) const = default;
    // Prints the kind as its number, marked with * when prominent, so a failed comparison reads
    // as, say, "3* 1".
    friend void PrintTo(const Shown& shown, std::ostream* out) {
        *out << static_cast<int>(shown.kind) << (shown.isProminent ? "*" : "");
    }
};

// Strips each button down to its kind and prominence, so set expectations ignore labels, widths
// and accessible names.
std::vector<Shown> shown(const std::vector<RowButton>& buttons) {
    std::vector<Shown> result;
    for (const RowButton& button : buttons) {
        result.push_back({button.kind, button.isProminent});
    }
    return result;
}

struct SetCase {
    const char* name;
    ActionRowInputs inputs;
    bool isSnoozing;
    // These expectations come from buttons(false, true) only. The candidate-set tests further down
    // cover the short forms.
    std::vector<Shown> expected; // the full set: buttons(short: false, withRestart: true)
    friend void PrintTo(const SetCase& row, std::ostream* out) { *out << row.name; }
};

class ButtonSet : public ::testing::TestWithParam<SetCase> {};

TEST_P(ButtonSet, HasItsButtonsInOrderWithTheirProminence) {
    const SetCase& c = GetParam();
    const ActionRowModel model{c.inputs, ActionRowMode::actions, false, {}, c.isSnoozing};
    EXPECT_EQ(shown(model.buttons(false, true)), c.expected);
}

// Across the cases, at most one button is prominent. A stuck app's Force Quit replaces Quit. Any
// quit button takes prominence from a suggested update and from restart. A suggested update shows
// as a prominent Software Update button and leaves restart plain. An "instead" update adds no
// button, so restart keeps its prominence. While snoozing, the snoozed button takes the place of
// Snooze.
INSTANTIATE_TEST_SUITE_P(
    ActionRow, ButtonSet,
    ::testing::Values(
        SetCase{"RestartAloneIsProminentWhenAsked",
                {.restartIsProminent = true},
                false,
                {{Kind::restart, true}, {Kind::snooze, false}}},
        SetCase{"RestartPlainWhenNotAsked", {}, false, {{Kind::restart, false}, {Kind::snooze, false}}},
        SetCase{"ForceQuitBeatsQuit",
                {.appToQuit = mail, .stuckQuit = safari, .restartIsProminent = true},
                false,
                {{Kind::forceQuit, true}, {Kind::restart, false}, {Kind::snooze, false}}},
        SetCase{"AQuitButtonTakesProminenceFromTheOthers",
                {.appToQuit = mail, .restartIsProminent = true, .update = suggested},
                false,
                {{Kind::quit, true}, {Kind::softwareUpdate, false}, {Kind::restart, false}, {Kind::snooze, false}}},
        SetCase{"SuggestedUpdateIsProminentAndRestartPlain",
                {.restartIsProminent = true, .update = suggested},
                false,
                {{Kind::softwareUpdate, true}, {Kind::restart, false}, {Kind::snooze, false}}},
        SetCase{"AnUpdateInsteadLeavesRestartProminent",
                {.restartIsProminent = true, .update = instead},
                false,
                {{Kind::restart, true}, {Kind::snooze, false}}},
        SetCase{"ARunningSnoozeShowsTheSnoozedButton",
                {.snooze = Snooze{}},
                true,
                {{Kind::restart, false}, {Kind::snoozed, false}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ActionRowModel, TheForceQuitAndQuitLabelsNameTheirApps) {
    const ActionRowModel both{{.appToQuit = mail, .stuckQuit = safari}};
    // With both a stuck app and an app to quit, the first button names the stuck app (Safari), not
    // Mail.
    EXPECT_EQ(both.buttons(false, true).front().label, QStringLiteral("Force Quit Safari"));
    const ActionRowModel quit{{.appToQuit = mail}};
    EXPECT_EQ(quit.buttons(false, true).front().label, QStringLiteral("Quit Mail"));
    // A name that looks like a placeholder stays as it is.
    const ActionRowModel odd{{.appToQuit = QuitTarget{QStringLiteral("%1 %2"), 3}}};
    EXPECT_EQ(odd.buttons(false, true).front().label, QStringLiteral("Quit %1 %2"));
}

// With a suggested update and restartsBesideUpdate, three sets are tried in order. First comes
// Software Update… at its ideal width beside Restart…, then the full label without Restart…, then
// the short "Update…". The short label keeps the full name for accessibility.
TEST(ActionRowModel, ASuggestedUpdateTriesRestartBesideItThenTheFullThenTheShortLabel) {
    ActionRowModel model{{.update = suggested, .restartsBesideUpdate = true}};
    const auto sets = model.candidateSets();
    ASSERT_EQ(sets.size(), 3U);
    EXPECT_EQ(sets[0][1].kind, Kind::restart);
    EXPECT_TRUE(sets[0][0].keepsIdealWidth); // Software Update… holds its width beside Restart…
    EXPECT_EQ(sets[1][0].label, QStringLiteral("Software Update…"));
    EXPECT_FALSE(sets[1][0].keepsIdealWidth);
    EXPECT_EQ(sets[2][0].label, QStringLiteral("Update…"));
    EXPECT_EQ(sets[2][0].accessibleName, QStringLiteral("Software Update"));

    // Without restartsBesideUpdate, no candidate set has a restart button. With an "instead"
    // offer, there is no update button to shorten, so only one set remains.
    model.inputs.restartsBesideUpdate = false;
    for (const auto& set : model.candidateSets()) {
        for (const RowButton& button : set) {
            EXPECT_NE(button.kind, Kind::restart);
        }
    }
    model.inputs.update = instead;
    EXPECT_EQ(model.candidateSets().size(), 1U);
}

// With no updater to open, an update is offered neither as Software Update… nor as the install-instead link.
TEST(ActionRowModel, WithoutAnUpdaterNoUpdateIsOffered) {
    // For both offers, turning offersUpdater off leaves the plain set (prominent restart and
    // snooze) and removes the install-instead link too.
    for (const UpdateOffer& offer : {suggested, instead}) {
        ActionRowModel model{{.restartIsProminent = true, .update = offer, .restartsBesideUpdate = true}};
        model.offersUpdater = false;
        const auto sets = model.candidateSets();
        ASSERT_EQ(sets.size(), 1U);
        EXPECT_EQ(shown(sets[0]), (std::vector<Shown>{{Kind::restart, true}, {Kind::snooze, false}}));
        EXPECT_EQ(model.installInstead(), std::nullopt);
    }
}

TEST(ActionRowModel, TheModesOwnSetsAndARefusedRestartOffersOnlyBack) {
    ActionRowModel model{{.restartIsProminent = true}};
    model.mode = ActionRowMode::snoozeOptions;
    // The snooze options are a 28-wide Back button followed by one hour, tonight and tomorrow,
    // with 6-point spacing between them.
    const auto options = model.candidateSets().at(0);
    ASSERT_EQ(options.size(), 4U);
    EXPECT_EQ(options[0].kind, Kind::back);
    EXPECT_EQ(options[0].fixedWidth, 28);
    EXPECT_EQ(options[1].option, SnoozeOption::oneHour);
    EXPECT_EQ(options[2].option, SnoozeOption::tonight);
    EXPECT_EQ(options[3].option, SnoozeOption::tomorrow);
    EXPECT_EQ(model.spacing(), 6);

    model.mode = ActionRowMode::confirmRestart;
    model.reopenWindows = true;
    model.route.showsDialog = true;
    // Where the desktop shows its own dialog, the confirm button reads "Restart…" and is the
    // prominent one, after a plain Cancel.
    const auto confirmation = model.candidateSets().at(0);
    EXPECT_EQ(shown(confirmation), (std::vector<Shown>{{Kind::cancel, false}, {Kind::confirmRestart, true}}));
    EXPECT_EQ(confirmation[1].label, QStringLiteral("Restart…"));
    EXPECT_EQ(confirmation[0].accessibleName, QStringLiteral("Cancel"));
    // Where no dialog of the desktop's comes, the confirmation is the dialog, whatever the box says.
    model.route.showsDialog = false;
    for (const bool reopen : {true, false}) {
        model.reopenWindows = reopen;
        EXPECT_EQ(model.candidateSets().at(0).at(1).label, QStringLiteral("Restart now"));
    }

    // In both the actions and the snooze-options modes, a NotPermitted problem replaces the whole
    // row with a single dismiss button. Failed and AppsStillOpen keep the usual first button.
    for (const ActionRowMode mode : {ActionRowMode::actions, ActionRowMode::snoozeOptions}) {
        model.mode = mode;
        model.inputs.restartProblem = SystemRestart::NotPermitted{};
        EXPECT_EQ(shown(model.candidateSets().at(0)), (std::vector<Shown>{{Kind::dismissProblem, false}}));
        model.inputs.restartProblem = SystemRestart::Failed{-600};
        EXPECT_NE(model.candidateSets().at(0).front().kind, Kind::dismissProblem);
        model.inputs.restartProblem = SystemRestart::AppsStillOpen{{QStringLiteral("Mail")}};
        EXPECT_NE(model.candidateSets().at(0).front().kind, Kind::dismissProblem);
    }
}

TEST(ActionRowModel, WhileARestartWaitsForAppsOnlyItsCancelShowsInEveryMode) {
    for (const ActionRowMode mode :
         {ActionRowMode::actions, ActionRowMode::snoozeOptions, ActionRowMode::confirmRestart}) {
        // Every other input is set here on purpose: a stuck app, a problem and an update. A
        // waiting restart must override all of them in each mode, leaving one set with Cancel
        // Restart alone and 8-point spacing.
        const ActionRowModel model{{.stuckQuit = safari,
                                    .restartProblem = SystemRestart::NotPermitted{},
                                    .restartWaiting = QStringList{QStringLiteral("Mail")},
                                    .update = instead},
                                   mode};
        EXPECT_EQ(model.messageLine(), MessageLine::restartWaiting);
        ASSERT_EQ(model.candidateSets().size(), 1U);
        EXPECT_EQ(shown(model.candidateSets().front()), (std::vector<Shown>{{Kind::cancelWaiting, false}}));
        EXPECT_EQ(model.candidateSets().front().front().label, QStringLiteral("Cancel Restart"));
        EXPECT_EQ(model.spacing(), 8);
    }
}

struct MessageCase {
    const char* name;
    ActionRowInputs inputs;
    ActionRowMode mode;
    std::optional<MessageLine> expected;
    friend void PrintTo(const MessageCase& row, std::ostream* out) { *out << row.name; }
};

class RowMessage : public ::testing::TestWithParam<MessageCase> {};

TEST_P(RowMessage, FollowsItsPrecedence) {
    const ActionRowModel model{GetParam().inputs, GetParam().mode};
    EXPECT_EQ(model.messageLine(), GetParam().expected);
}

// The cases give this precedence: restart problem, then the confirmation, then the stuck-quit
// line. The stuck-quit line appears only in actions mode, so the snooze options show no line for
// it.
INSTANTIATE_TEST_SUITE_P(
    ActionRow, RowMessage,
    ::testing::Values(
        MessageCase{"Nothing", {}, ActionRowMode::actions, std::nullopt},
        MessageCase{"StuckQuitAmongTheButtons", {.stuckQuit = safari}, ActionRowMode::actions, MessageLine::stuckQuit},
        MessageCase{"NoStuckQuitAmongTheOptions", {.stuckQuit = safari}, ActionRowMode::snoozeOptions, std::nullopt},
        MessageCase{"TheConfirmationBeatsTheStuckQuit",
                    {.stuckQuit = safari},
                    ActionRowMode::confirmRestart,
                    MessageLine::confirmation},
        MessageCase{"AProblemBeatsTheConfirmation",
                    {.restartProblem = SystemRestart::Failed{-600}},
                    ActionRowMode::confirmRestart,
                    MessageLine::restartProblem},
        MessageCase{"AProblemBeatsTheStuckQuit",
                    {.stuckQuit = safari, .restartProblem = SystemRestart::NotPermitted{}},
                    ActionRowMode::actions,
                    MessageLine::restartProblem}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ActionRowModel, TheInstallInsteadLinkHidesUnderARefusedRestartOnly) {
    // The link shows the offer's version. A Failed restart leaves it in place; only NotPermitted
    // hides it. A suggested offer never has the link, because it gets a button instead.
    ActionRowModel model{{.update = instead}};
    EXPECT_EQ(model.installInstead(), QStringLiteral("Debian 12.9"));
    model.inputs.restartProblem = SystemRestart::Failed{1};
    EXPECT_EQ(model.installInstead(), QStringLiteral("Debian 12.9"));
    model.inputs.restartProblem = SystemRestart::NotPermitted{};
    EXPECT_EQ(model.installInstead(), std::nullopt);
    model.inputs = {.update = suggested};
    EXPECT_EQ(model.installInstead(), std::nullopt);
}

// A set's width is the sum of its buttons plus the spacing between them, and half a point of
// overflow is allowed. The first set needs 130 + 70 + 60 + 2 × 8 = 276, so it fits in 275.5 but
// not in 275. The second needs 130 + 60 + 8 = 198, so it fits in 200. The third needs 138, so it
// fits in 140. When nothing fits (20), the last set is kept. With no sets the answer is 0.
TEST(ActionRowModel, KeepsTheFirstSetThatFitsOrElseTheLast) {
    // Software Update… beside Restart… and Snooze; without Restart…; with the short label.
    const std::vector<std::vector<double>> widths{{130, 70, 60}, {130, 60}, {70, 60}};
    EXPECT_EQ(firstFittingSet(widths, 8, 300), 0U);
    EXPECT_EQ(firstFittingSet(widths, 8, 275.5), 0U); // 130 + 70 + 60 + 16 = 276, within half a point
    EXPECT_EQ(firstFittingSet(widths, 8, 275), 1U);
    EXPECT_EQ(firstFittingSet(widths, 8, 200), 1U);
    EXPECT_EQ(firstFittingSet(widths, 8, 140), 2U);
    EXPECT_EQ(firstFittingSet(widths, 8, 20), 2U);
    EXPECT_EQ(firstFittingSet({}, 8, 20), 0U);
}

struct FitCase {
    const char* name;
    // Each button lists its forms from longest to shortest. The expected SetFit is the index of
    // the chosen set and, for each button, the index of the form used.
    std::vector<std::vector<std::vector<double>>> forms; // per set, per button: its widths, longest first
    double available;
    SetFit expected;
    friend void PrintTo(const FitCase& row, std::ostream* out) { *out << row.name; }
};

class SetFitting : public ::testing::TestWithParam<FitCase> {};

TEST_P(SetFitting, GivesWayWidestLabelFirstOnlyWhenNoSetFits) {
    EXPECT_EQ(fitSets(GetParam().forms, 8, GetParam().available), GetParam().expected);
}

// The 300-point row less its focus rings: Force Quit (138, or 86 without the name), Restart… (72) and a
// snoozed button (180, 120 brief, 54 bare).
const std::vector<std::vector<double>> stuckAndSnoozed{{138, 86}, {72}, {180, 120, 54}};

// Traced: 406 fits in 500. At 350 the widest label, the 180 snoozed button, drops to 120 (346). At
// 294 the widest left, Force Quit's 138, drops to 86 (294). At 250 the snoozed button drops again
// to 54 (228). At 150 nothing shorter remains, so the most compact form stays even though it
// overflows. A later set that fits at full width (138 in 140) is taken before any shortening. When
// no set fits at full width, only the last set gives way: here set 1 is shortened to 128 even
// though set 0 would also have fit at that width.
INSTANTIATE_TEST_SUITE_P(
    ActionRow, SetFitting,
    ::testing::Values(
        FitCase{"AllAtFullWidth", {stuckAndSnoozed}, 500, {0, {0, 0, 0}}},
        FitCase{"TheSnoozedButtonGivesWayFirst", {stuckAndSnoozed}, 350, {0, {0, 0, 1}}},
        FitCase{"ThenTheWidestOfTheRest", {stuckAndSnoozed}, 294, {0, {1, 0, 1}}},
        FitCase{"ThenTheNextWidest", {stuckAndSnoozed}, 250, {0, {1, 0, 2}}},
        FitCase{"NothingLeftToGive", {stuckAndSnoozed}, 150, {0, {1, 0, 2}}},
        FitCase{"ALaterSetAtFullWidthBeatsShortening", {{{130, 90}, {60}}, {{70}, {60}}}, 140, {1, {0, 0}}},
        FitCase{"OnlyTheMostCompactSetGivesWay", {{{130, 60}, {60}}, {{120, 60}, {60}}}, 130, {1, {1, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Buttons flagged true keep their widths, and the others split what is left after the spacing. In
// the first case 300 − 28 − 16 = 256 is split into 128 each. When all are flagged, nothing
// changes. When the flagged ones already overflow, the rest get 0. In the fourth case an even
// split of 224 would cut the 146 label, so 146 keeps its width and the 44 button takes the
// remaining 78. In the last case 160 split into 80 would cut 83, so the 76 button gets 77.
TEST(ActionRowModel, StretchingButtonsShareWhatTheOthersLeave) {
    EXPECT_EQ(sharedWidths({28, 50, 80}, {true, false, false}, 8, 300), (std::vector<double>{28, 128, 128}));
    EXPECT_EQ(sharedWidths({120, 60}, {true, true}, 8, 300), (std::vector<double>{120, 60}));
    EXPECT_EQ(sharedWidths({200, 60}, {true, false}, 8, 100), (std::vector<double>{200, 0}));
    // A share that would cut a label is not taken while the set fits.
    EXPECT_EQ(sharedWidths({146, 44, 54}, {false, false, true}, 8, 294), (std::vector<double>{146, 78, 54}));
    EXPECT_EQ(sharedWidths({83, 76, 118}, {false, false, true}, 8, 294), (std::vector<double>{83, 77, 118}));
}

TEST(ActionRowModel, ModeChangesSpringOnlyAroundTheConfirmation) {
    using Mode = ActionRowMode;
    // Only changes into or out of the confirmation spring. With the flag set, the same change
    // becomes a 0.2 s ease-in-out. The snooze options move with a 0.16 s ease-out whatever the
    // flag.
    EXPECT_EQ(modeMotion(Mode::actions, Mode::confirmRestart, false), Motion(Spring{0.4, 0.8}));
    EXPECT_EQ(modeMotion(Mode::confirmRestart, Mode::actions, false), Motion(Spring{0.4, 0.8}));
    EXPECT_EQ(modeMotion(Mode::confirmRestart, Mode::actions, true), Motion(Timing{Curve::easeInOut, 0.2}));
    EXPECT_EQ(modeMotion(Mode::actions, Mode::snoozeOptions, false), Motion(Timing{Curve::easeOut, 0.16}));
    EXPECT_EQ(modeMotion(Mode::snoozeOptions, Mode::actions, true), Motion(Timing{Curve::easeOut, 0.16}));
}

TEST(ActionRowModel, ButtonsComeFromTheirSideAndOnlyFadeUnderReduceMotion) {
    using Mode = ActionRowMode;
    // Action buttons come in from, and leave toward, 10 points to the left. The snooze options and
    // the confirmation come in from 10 points to the right, and the confirmation takes 0.18 s
    // rather than 0.16 s. With the flag set, the reduce-motion case the test name mentions,
    // buttons only fade.
    const ModeTransition actions = buttonsTransition(Mode::actions, false);
    EXPECT_EQ(actions.insertedFrom, TransitionState::faded(QPointF(-10, 0)));
    EXPECT_EQ(actions.removedTo, TransitionState::faded(QPointF(-10, 0)));
    EXPECT_EQ(actions.insertion, (Timing{Curve::easeOut, 0.16}));
    EXPECT_EQ(actions.removal, (Timing{Curve::easeIn, 0.12}));
    EXPECT_EQ(buttonsTransition(Mode::snoozeOptions, false).insertedFrom, TransitionState::faded(QPointF(10, 0)));
    const ModeTransition confirmation = buttonsTransition(Mode::confirmRestart, false);
    EXPECT_EQ(confirmation.insertedFrom, TransitionState::faded(QPointF(10, 0)));
    EXPECT_EQ(confirmation.insertion, (Timing{Curve::easeOut, 0.18}));
    EXPECT_EQ(buttonsTransition(Mode::confirmRestart, true).insertedFrom, TransitionState::faded());

    // The message line drops in from 4 points above and leaves by fading alone. With the flag set
    // it only fades as it comes in, too.
    const ModeTransition line = messageTransition(false);
    EXPECT_EQ(line.insertedFrom, TransitionState::faded(QPointF(0, -4), 3));
    EXPECT_EQ(line.insertion, (Timing{Curve::easeOut, 0.18}));
    EXPECT_EQ(line.removedTo, TransitionState::faded());
    EXPECT_EQ(messageTransition(true).insertedFrom, TransitionState::faded());
}

// 2026-05-10 in UTC.
Date at(int day, int hour, int minute) {
    return Date::fromQDateTime(QDateTime(QDate(2026, 5, day), QTime(hour, minute), QTimeZone::utc()));
}

TEST(SnoozedTexts, TomorrowOnlyForALaterCalendarDay) {
    const Calendar utc(QTimeZone::utc());
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    // The snooze ends just after midnight. Seen at 23:50 the evening before, the end falls on the
    // next calendar day, so the text says "tomorrow". Seen at 00:10 on the same day as the end, it
    // gives the time alone. The visible and spoken forms put a narrow no-break space before AM,
    // but the brief form uses a plain space.
    const Snooze snooze{at(10, 23, 0), at(11, 0, 30), std::nullopt};
    const SnoozedTexts before = snoozedTexts(snooze, at(10, 23, 50), utc, english);
    EXPECT_EQ(before.visible, QStringLiteral("Until 12:30\u202FAM tomorrow"));
    EXPECT_EQ(before.spoken, QStringLiteral("Snoozed until 12:30\u202FAM tomorrow"));
    const SnoozedTexts after = snoozedTexts(snooze, at(11, 0, 10), utc, english);
    EXPECT_EQ(after.visible, QStringLiteral("Until 12:30\u202FAM"));
    EXPECT_EQ(after.spoken, QStringLiteral("Snoozed until 12:30\u202FAM"));
    // Looked at after it ended, on a later day, it is not "tomorrow".
    EXPECT_EQ(snoozedTexts(snooze, at(12, 9, 0), utc, english).visible, QStringLiteral("Until 12:30\u202FAM"));

    // A snooze with its third date set reads as "tonight" in all three forms, whatever the end
    // time.
    const Snooze tonight{at(10, 18, 0), at(11, 9, 0), at(10, 22, 0)};
    EXPECT_EQ(snoozedTexts(tonight, at(10, 23, 50), utc, english),
              (SnoozedTexts{QStringLiteral("Tonight, when you’re away"),
                            QStringLiteral("Snoozed for tonight, when you’re away"), QStringLiteral("Tonight")}));
    // The brief forms of a narrow row.
    EXPECT_EQ(before.brief, QStringLiteral("Tomorrow"));
    EXPECT_EQ(after.brief, QStringLiteral("12:30 AM"));
}

struct ProblemCase {
    const char* name;
    SystemRestart::Problem problem;
    const char* expected;
    friend void PrintTo(const ProblemCase& row, std::ostream* out) { *out << row.name; }
};

class RestartProblemText : public ::testing::TestWithParam<ProblemCase> {};

// Every end says what to do, and none shows a status number.
TEST_P(RestartProblemText, SaysWhatToDo) {
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(restartProblemText(GetParam().problem, QStringLiteral("Debian GNU/Linux"), english),
              QString::fromUtf8(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    ActionRow, RestartProblemText,
    ::testing::Values(
        ProblemCase{"NotPermitted", SystemRestart::NotPermitted{},
                    "The restart wasn’t allowed. Choose Restart… again and enter your password when asked, or choose "
                    "Restart from your desktop’s system menu."},
        ProblemCase{"NotPermittedOutright", SystemRestart::NotPermitted{true},
                    "This account isn’t allowed to restart the computer. An administrator can restart it, or allow "
                    "this account to."},
        ProblemCase{"NoRebootService", SystemRestart::Failed{RestartStatus::noRebootService},
                    "Nothing on this computer took the request to restart. Choose Restart from your desktop’s "
                    "system menu instead."},
        ProblemCase{"BusError", SystemRestart::Failed{RestartStatus::busError},
                    "Debian GNU/Linux didn’t start the restart. Choose Restart from your desktop’s system menu "
                    "instead."},
        ProblemCase{"AnyOtherStatus", SystemRestart::Failed{-600},
                    "Debian GNU/Linux didn’t start the restart. Choose Restart from your desktop’s system menu "
                    "instead."},
        ProblemCase{"WindowsUnknown", SystemRestart::Failed{RestartStatus::windowsUnknown},
                    "Tolvenmark can’t ask apps to close on this desktop, so it didn’t restart. Choose Restart from "
                    "your desktop’s system menu instead."},
        ProblemCase{"LocksUnknown", SystemRestart::Failed{RestartStatus::locksUnknown},
                    "Tolvenmark couldn’t tell whether a program is holding restarts off, so nothing was closed. "
                    "Choose Restart… again in a moment."},
        ProblemCase{"OneAppStillOpen", SystemRestart::AppsStillOpen{{QStringLiteral("Text Editor")}},
                    "Text Editor kept a window open, so the computer didn’t restart. Save your work there and close "
                    "it, then choose Restart… again."},
        ProblemCase{"AppsStillOpen",
                    SystemRestart::AppsStillOpen{{QStringLiteral("Text Editor"), QStringLiteral("%1")}},
                    "Text Editor and %1 kept windows open, so the computer didn’t restart. Save your work there and "
                    "close them, then choose Restart… again."},
        ProblemCase{"AnAppWithoutAName", SystemRestart::AppsStillOpen{},
                    "An app kept a window open, so the computer didn’t restart. Save your work there and close it, "
                    "then choose Restart… again."},
        ProblemCase{"HeldOff",
                    SystemRestart::HeldOff{QStringLiteral("Software Updates"),
                                           QStringLiteral("Package updates are being installed.")},
                    "Software Updates is holding restarts off: Package updates are being installed. Nothing was "
                    "closed. Choose Restart… again once it’s done."},
        ProblemCase{"HeldOffWithoutAReason", SystemRestart::HeldOff{QStringLiteral("%1"), {}},
                    "%1 is holding restarts off, so nothing was closed. Choose Restart… again once it’s done."},
        ProblemCase{"HeldOffByANamelessProgram", SystemRestart::HeldOff{{}, QStringLiteral("Burning a disc")},
                    "A program is holding restarts off: Burning a disc. Nothing was closed. Choose Restart… again "
                    "once it’s done."},
        ProblemCase{"HeldOffWithNeither", SystemRestart::HeldOff{},
                    "A program is holding restarts off, so nothing was closed. Choose Restart… again once it’s "
                    "done."}),
    [](const auto& info) { return std::string(info.param.name); });

// One app gets a singular sentence. Three are joined with a serial comma. An empty list falls back
// to "the open apps".
TEST(RestartWaitingText, NamesTheAppsStillOpen) {
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(restartWaitingText({QStringLiteral("Text Editor")}, english),
              QStringLiteral("Waiting for Text Editor to close before restarting. If it asks about unsaved work, "
                             "answer it there."));
    EXPECT_EQ(restartWaitingText({QStringLiteral("Text Editor"), QStringLiteral("Mail"), QStringLiteral("Terminal")},
                                 english),
              QStringLiteral("Waiting for Text Editor, Mail, and Terminal to close before restarting. Answer any "
                             "that asks about unsaved work."));
    EXPECT_EQ(restartWaitingText({}, english),
              QStringLiteral("Waiting for the open apps to close before restarting. Answer any that asks about "
                             "unsaved work."));
}

TEST(ConfirmationTexts, TheNoteSaysWhereTheDesktopDoesNotTakeTheChoice) {
    using Reopening = RestartRoute::Reopening;
    // With reopen off and the second flag on, the note explains why reopening is off. A
    // desktopDecides or never route gives its own note whatever the flags. The confirm label is
    // "Restart…" only when the route shows a dialog.
    EXPECT_EQ(reopenNote(false, true), QStringLiteral("Off because memory is the problem, so apps start fresh."));
    EXPECT_EQ(reopenNote(false, false), std::nullopt);
    EXPECT_EQ(reopenNote(true, true), std::nullopt);
    for (const bool reopen : {true, false}) {
        EXPECT_EQ(reopenNote(reopen, true, Reopening::desktopDecides),
                  QStringLiteral("Your desktop decides what reopens."));
        EXPECT_EQ(reopenNote(reopen, false, Reopening::never),
                  QStringLiteral("Windows don’t reopen after this restart."));
    }
    EXPECT_EQ(confirmRestartLabel(RestartRoute{Reopening::honoured, false}), QStringLiteral("Restart now"));
    EXPECT_EQ(confirmRestartLabel(RestartRoute{Reopening::desktopDecides, true}), QStringLiteral("Restart…"));
}

TEST(InstallInsteadText, MarksTheLinkAndKeepsItsWordsTogether) {
    // A "%2" in the version stays literal. The link words are joined with no-break spaces so they
    // wrap as one. The spoken form names the version instead of pointing to the link.
    const LinkedText text = installInsteadText(QStringLiteral("Debian %2"));
    EXPECT_EQ(text.text, QStringLiteral("Debian %2 is waiting too. Install\u00A0it\u00A0instead"));
    EXPECT_EQ(text.link(), QStringLiteral("Install\u00A0it\u00A0instead"));
    EXPECT_EQ(installInsteadSpoken(QStringLiteral("Debian 12.9")), QStringLiteral("Install Debian 12.9 instead"));
}

} // namespace
} // namespace tolvenmark
