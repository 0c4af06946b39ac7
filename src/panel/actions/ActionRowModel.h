#pragma once

#include "actions/SystemRestart.h"
#include "panel/kit/Motion.h"
#include "panel/kit/TransitionLayer.h"
#include "reminders/QuitTarget.h"
#include "reminders/Reminder.h"
#include "reminders/Snooze.h"
#include "reminders/SnoozeOption.h"

#include <QString>
#include <optional>
#include <string_view>
#include <vector>

namespace tolvenmark {

// What the action row shows in place of its buttons' usual set.
enum class ActionRowMode { actions, snoozeOptions, confirmRestart };

std::string_view name(ActionRowMode mode);

// What the host hands the action row, in the order hosts write them.
struct ActionRowInputs {
    std::optional<QuitTarget> appToQuit = std::nullopt; // the app the reminder or panel suggests quitting
    std::optional<QuitTarget> stuckQuit = std::nullopt; // asked to quit and still running
    std::optional<Snooze> snooze = std::nullopt;        // the active snooze
    bool restartIsProminent = false;                    // whether Restart… may take the prominent fill
    bool isAboutMemory = false;                         // decides the reopen-windows default
    std::optional<SystemRestart::Problem> restartProblem = std::nullopt;
    // While a restart waits for apps to close: those still open (SystemRestart::waitingFor).
    std::optional<QStringList> restartWaiting = std::nullopt;
    // suggested: Software Update…; instead: the install-instead link.
    std::optional<UpdateOffer> update = std::nullopt;
    bool restartsBesideUpdate = false; // whether Restart… may stand beside Software Update…

    bool operator==(const ActionRowInputs&) const = default;
};

// One button of the row, as the model decides it; the widget only draws it.
struct RowButton {
    enum class Kind {
        forceQuit,
        quit,
        softwareUpdate,
        restart, // Restart…, which opens the confirmation
        snooze,
        snoozed, // its text is the snooze's, written when drawn
        back,    // leaves the snooze options
        snoozeOption,
        cancel,         // leaves the confirmation
        confirmRestart, // Restart now / Restart…
        dismissProblem, // Back under a refused restart
        cancelWaiting,  // stops a restart that waits for apps to close
    };

    Kind kind = Kind::snooze;
    QString label; // empty for the icon buttons
    // What the label gives way to, shortest last, when the row has no room for it (the snoozed button's
    // forms come with its text).
    QStringList shorterLabels;
    QString accessibleName;
    QString accessibleHint;
    bool isProminent = false;
    std::optional<double> fixedWidth; // 28 for the icon buttons; none: the button stretches
    double horizontalPadding = 0;
    bool keepsIdealWidth = false; // held at its own width instead of sharing the row's
    std::optional<SnoozeOption> option;

    bool operator==(const RowButton&) const = default;
};

// What the row's message line holds, by precedence: the apps a restart waits for, the restart problem, else
// the confirmation block, else (only among the normal buttons) the stuck-quit warning.
enum class MessageLine { restartWaiting, restartProblem, confirmation, stuckQuit };

// The pure part of the action row: its choices for one set of inputs and mode.
struct ActionRowModel {
    static constexpr double buttonSpacing = 8;
    static constexpr double optionSpacing = 6;
    static constexpr double iconButtonWidth = 28;

    ActionRowInputs inputs;
    ActionRowMode mode = ActionRowMode::actions;
    bool reopenWindows = false;
    // What the desktop makes of the restart the confirmation offers.
    RestartRoute route = {};
    // Whether the snooze is still running now (an ended one shows Snooze again).
    bool isSnoozing = false;
    // Whether the system's updater can be opened: without one no update is offered, neither Software Update…
    // nor the install-instead link.
    bool offersUpdater = true;

    bool isNotPermitted() const;
    // A suggested update that Software Update… may open.
    bool suggestsUpdate() const;
    // The buttons give way to Cancel while a restart waits for apps.
    bool isWaiting() const { return inputs.restartWaiting.has_value(); }
    std::optional<MessageLine> messageLine() const;

    // The normal set: Force Quit or Quit, Software Update… ("Update…" when `shortened`), Restart… (with
    // `withRestart`), and Snooze or the snoozed button.
    std::vector<RowButton> buttons(bool shortened, bool withRestart) const;
    // The sets the row tries in order, keeping the first that fits its width.
    std::vector<std::vector<RowButton>> candidateSets() const;
    // The spacing of the current mode's buttons.
    double spacing() const;

    // Whether the install-instead link shows, and for which update.
    std::optional<QString> installInstead() const;
};

// The first candidate whose buttons fit `available`, given each button's own width, with `spacing` between
// them; the last candidate when none fits.
std::size_t firstFittingSet(const std::vector<std::vector<double>>& idealWidths, double spacing, double available);

// The forms of a set's buttons that fit `available`: each button at its first form (widths[i] lists button i's
// widths, one per form, longest first), else, widest first, buttons give way to their next form until the set
// fits. None when even the shortest forms do not fit.
std::optional<std::vector<std::size_t>> fittingForms(const std::vector<std::vector<double>>& widths, double spacing,
                                                     double available);

// Which of the candidate sets a row shows, and in which forms: the first set that fits at full width (as
// firstFittingSet), else the last (the most compact) with its labels given way as far as needed
// (fittingForms), else in its shortest forms. `forms[set][button]` lists that button's widths, one per form.
struct SetFit {
    std::size_t set = 0;
    std::vector<std::size_t> forms;

    bool operator==(const SetFit&) const = default;
};
SetFit fitSets(const std::vector<std::vector<std::vector<double>>>& forms, double spacing, double available);

// The widths of one set laid out in `available`: buttons that keep their own width get it; the others share
// what is left equally (never below 0), except that where the whole set fits at its own widths none of them
// gets less than its own.
std::vector<double> sharedWidths(const std::vector<double>& idealWidths, const std::vector<bool>& keepsIdeal,
                                 double spacing, double available);

// How the row moves to `to`: springs into and out of the confirmation (ease-in-out 0.2 s under Reduce Motion),
// eases out over 0.16 s otherwise.
Motion modeMotion(ActionRowMode from, ActionRowMode to, bool reducesMotion);

// How a newly read checklist takes its place in the confirmation.
Motion checklistMotion(bool reducesMotion);

// How a mode's buttons come and go: in from their side (actions from the left, the others from the right,
// not moving under Reduce Motion) fading in, out to the same side fading out.
struct ModeTransition {
    TransitionState insertedFrom; // where a coming view starts
    Timing insertion;
    TransitionState removedTo; // where a going view ends
    Timing removal;
};
ModeTransition buttonsTransition(ActionRowMode mode, bool reducesMotion);
// The message line: comes in sharpening and dropping 4 pt into place (only fading under Reduce Motion),
// leaves fading.
ModeTransition messageTransition(bool reducesMotion);

} // namespace tolvenmark
