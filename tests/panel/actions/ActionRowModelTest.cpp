#include "panel/actions/ActionRowModel.h"

#include "fakes/TextPrinter.h"
#include "panel/actions/ActionRowTexts.h"
#include "support/Calendar.h"

#include <gtest/gtest.h>
#include <ostream>

namespace tolvenmark {
namespace {

using Kind = RowButton::Kind;

const QuitTarget safari{QStringLiteral("Safari"), 41};
const QuitTarget mail{QStringLiteral("Mail"), 42};
const UpdateOffer suggested = UpdateOffer::suggested(QStringLiteral("Debian 12.9"));
const UpdateOffer instead = UpdateOffer::instead(QStringLiteral("Debian 12.9"));

// What a set shows: each button's kind, and which are prominent.
struct Shown {
    Kind kind;
    bool isProminent;
    bool operator==(const Shown&) const = default;
    friend void PrintTo(const Shown& shown, std::ostream* out) {
        *out << static_cast<int>(shown.kind) << (shown.isProminent ? "*" : "");
    }
};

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
    std::vector<Shown> expected; // the full set: buttons(short: false, withRestart: true)
    friend void PrintTo(const SetCase& row, std::ostream* out) { *out << row.name; }
};

class ButtonSet : public ::testing::TestWithParam<SetCase> {};

TEST_P(ButtonSet, HasItsButtonsInOrderWithTheirProminence) {
    const SetCase& c = GetParam();
    const ActionRowModel model{c.inputs, ActionRowMode::actions, false, c.isSnoozing};
    EXPECT_EQ(shown(model.buttons(false, true)), c.expected);
}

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
    EXPECT_EQ(both.buttons(false, true).front().label, QStringLiteral("Force Quit Safari"));
    const ActionRowModel quit{{.appToQuit = mail}};
    EXPECT_EQ(quit.buttons(false, true).front().label, QStringLiteral("Quit Mail"));
    // A name that looks like a placeholder stays as it is.
    const ActionRowModel odd{{.appToQuit = QuitTarget{QStringLiteral("%1 %2"), 3}}};
    EXPECT_EQ(odd.buttons(false, true).front().label, QStringLiteral("Quit %1 %2"));
}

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
    EXPECT_EQ(model.candidateSets().at(0).at(1).label, QStringLiteral("Restart now"));
    model.reopenWindows = false;
    const auto confirmation = model.candidateSets().at(0);
    EXPECT_EQ(shown(confirmation), (std::vector<Shown>{{Kind::cancel, false}, {Kind::confirmRestart, true}}));
    EXPECT_EQ(confirmation[1].label, QStringLiteral("Restart…"));
    EXPECT_EQ(confirmation[0].accessibleName, QStringLiteral("Cancel"));

    for (const ActionRowMode mode : {ActionRowMode::actions, ActionRowMode::snoozeOptions}) {
        model.mode = mode;
        model.inputs.restartProblem = SystemRestart::NotPermitted{};
        EXPECT_EQ(shown(model.candidateSets().at(0)), (std::vector<Shown>{{Kind::dismissProblem, false}}));
        model.inputs.restartProblem = SystemRestart::Failed{-600};
        EXPECT_NE(model.candidateSets().at(0).front().kind, Kind::dismissProblem);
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
    ActionRowModel model{{.update = instead}};
    EXPECT_EQ(model.installInstead(), QStringLiteral("Debian 12.9"));
    model.inputs.restartProblem = SystemRestart::Failed{1};
    EXPECT_EQ(model.installInstead(), QStringLiteral("Debian 12.9"));
    model.inputs.restartProblem = SystemRestart::NotPermitted{};
    EXPECT_EQ(model.installInstead(), std::nullopt);
    model.inputs = {.update = suggested};
    EXPECT_EQ(model.installInstead(), std::nullopt);
}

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

TEST(ActionRowModel, StretchingButtonsShareWhatTheOthersLeave) {
    EXPECT_EQ(sharedWidths({28, 50, 80}, {true, false, false}, 8, 300), (std::vector<double>{28, 128, 128}));
    EXPECT_EQ(sharedWidths({120, 60}, {true, true}, 8, 300), (std::vector<double>{120, 60}));
    EXPECT_EQ(sharedWidths({200, 60}, {true, false}, 8, 100), (std::vector<double>{200, 0}));
}

TEST(ActionRowModel, ModeChangesSpringOnlyAroundTheConfirmation) {
    using Mode = ActionRowMode;
    EXPECT_EQ(modeMotion(Mode::actions, Mode::confirmRestart, false), Motion(Spring{0.4, 0.8}));
    EXPECT_EQ(modeMotion(Mode::confirmRestart, Mode::actions, false), Motion(Spring{0.4, 0.8}));
    EXPECT_EQ(modeMotion(Mode::confirmRestart, Mode::actions, true), Motion(Timing{Curve::easeInOut, 0.2}));
    EXPECT_EQ(modeMotion(Mode::actions, Mode::snoozeOptions, false), Motion(Timing{Curve::easeOut, 0.16}));
    EXPECT_EQ(modeMotion(Mode::snoozeOptions, Mode::actions, true), Motion(Timing{Curve::easeOut, 0.16}));
}

TEST(ActionRowModel, ButtonsComeFromTheirSideAndOnlyFadeUnderReduceMotion) {
    using Mode = ActionRowMode;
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
    const Snooze snooze{at(10, 23, 0), at(11, 0, 30), std::nullopt};
    const SnoozedTexts before = snoozedTexts(snooze, at(10, 23, 50), utc, english);
    EXPECT_EQ(before.visible, QStringLiteral("Until 12:30\u202FAM tomorrow"));
    EXPECT_EQ(before.spoken, QStringLiteral("Snoozed until 12:30\u202FAM tomorrow"));
    const SnoozedTexts after = snoozedTexts(snooze, at(11, 0, 10), utc, english);
    EXPECT_EQ(after.visible, QStringLiteral("Until 12:30\u202FAM"));
    EXPECT_EQ(after.spoken, QStringLiteral("Snoozed until 12:30\u202FAM"));
    // Looked at after it ended, on a later day, it is not "tomorrow".
    EXPECT_EQ(snoozedTexts(snooze, at(12, 9, 0), utc, english).visible, QStringLiteral("Until 12:30\u202FAM"));

    const Snooze tonight{at(10, 18, 0), at(11, 9, 0), at(10, 22, 0)};
    EXPECT_EQ(snoozedTexts(tonight, at(10, 23, 50), utc, english),
              (SnoozedTexts{QStringLiteral("Tonight, when you’re away"),
                            QStringLiteral("Snoozed for tonight, when you’re away")}));
}

TEST(RestartProblemText, NamesTheSystemAndTheStatusAsAPlainNumber) {
    EXPECT_EQ(restartProblemText(SystemRestart::Failed{-600}, QStringLiteral("Debian GNU/Linux")),
              QStringLiteral("Debian GNU/Linux didn’t start the restart (error -600)."));
    EXPECT_EQ(restartProblemText(SystemRestart::Failed{123456}, QStringLiteral("%2")),
              QStringLiteral("%2 didn’t start the restart (error 123456)."));
    EXPECT_EQ(restartProblemText(SystemRestart::NotPermitted{}, QStringLiteral("Fedora")),
              QStringLiteral("Tolvenmark isn’t allowed to restart your Mac."));
}

TEST(ConfirmationTexts, TheNoteShowsOnlyUnderTheUntickedBoxForMemory) {
    EXPECT_EQ(reopenNote(false, true), QStringLiteral("Off because memory is the problem, so apps start fresh."));
    EXPECT_EQ(reopenNote(false, false), std::nullopt);
    EXPECT_EQ(reopenNote(true, true), std::nullopt);
    EXPECT_EQ(confirmRestartLabel(true), QStringLiteral("Restart now"));
    EXPECT_EQ(confirmRestartLabel(false), QStringLiteral("Restart…"));
}

TEST(InstallInsteadText, MarksTheLinkAndKeepsItsWordsTogether) {
    const LinkedText text = installInsteadText(QStringLiteral("Debian %2"));
    EXPECT_EQ(text.text, QStringLiteral("Debian %2 is waiting too. Install\u00A0it\u00A0instead"));
    EXPECT_EQ(text.link(), QStringLiteral("Install\u00A0it\u00A0instead"));
    EXPECT_EQ(installInsteadSpoken(QStringLiteral("Debian 12.9")), QStringLiteral("Install Debian 12.9 instead"));
}

} // namespace
} // namespace tolvenmark
