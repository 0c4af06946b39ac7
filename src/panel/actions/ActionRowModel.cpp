/*
 * Decides what the notch's action row shows and how it fits. ActionRowModel picks the message line
 * and one or more candidate button sets from its mode and inputs, ordered from fullest to most
 * compact. The free functions then fit those sets to a width. fitSets takes the first set whose
 * full labels fit, otherwise shortens labels in the last set, and sharedWidths divides the chosen
 * set's width among its buttons. The motion functions give the timings for switching modes and for
 * showing the message line.
 */
#include "panel/actions/ActionRowModel.h"

#include "panel/actions/ActionRowTexts.h"
#include "support/Text.h"

#include <numeric>

namespace tolvenmark {

namespace {

constexpr double updatePadding = 12;
constexpr double snoozedPadding = 12;

// Icon buttons get a fixed width and only an accessible name, with no visible label.
RowButton iconButton(RowButton::Kind kind, QString accessibleName) {
    RowButton button;
    button.kind = kind;
    button.accessibleName = std::move(accessibleName);
    button.fixedWidth = ActionRowModel::iconButtonWidth;
    return button;
}

RowButton textButton(RowButton::Kind kind, QString label, bool isProminent = false) {
    RowButton button;
    button.kind = kind;
    button.label = std::move(label);
    button.isProminent = isProminent;
    return button;
}

// Back comes first, then one text button per snooze option in the order of allSnoozeOptions, each
// button carrying its option.
std::vector<RowButton> snoozeOptionButtons() {
    //: Notch button that hides the snooze options
    std::vector<RowButton> buttons{iconButton(RowButton::Kind::back, localized("NotchActionRow", "Back"))};
    for (const SnoozeOption option : allSnoozeOptions) {
        RowButton button = textButton(RowButton::Kind::snoozeOption, title(option));
        button.option = option;
        buttons.push_back(std::move(button));
    }
    return buttons;
}

// Cancel is an icon. The confirm button is the prominent one, and its label depends on the route.
std::vector<RowButton> confirmationButtons(const RestartRoute& route) {
    //: VoiceOver label for the notch button that cancels a restart
    return {iconButton(RowButton::Kind::cancel, localized("RestartConfirmation", "Cancel")),
            textButton(RowButton::Kind::confirmRestart, confirmRestartLabel(route), true)};
}

std::vector<RowButton> waitingButtons() {
    //: Notch button that stops a restart while it waits for apps to close
    return {textButton(RowButton::Kind::cancelWaiting, localized("RestartConfirmation", "Cancel Restart"))};
}

std::vector<RowButton> problemButtons() {
    // There is no permission pane to open here, so Back is the only way on.
    //: Notch button that hides a restart problem
    return {iconButton(RowButton::Kind::dismissProblem, localized("RestartConfirmation", "Back"))};
}

} // namespace

std::string_view name(ActionRowMode mode) {
    switch (mode) {
    case ActionRowMode::actions:
        return "actions";
    case ActionRowMode::snoozeOptions:
        return "snoozeOptions";
    case ActionRowMode::confirmRestart:
        return "confirmRestart";
    }
    return "actions";
}

bool ActionRowModel::isNotPermitted() const {
    // Only the NotPermitted kind of restart problem counts here; any other problem leaves the
    // normal button sets in place.
    return inputs.restartProblem && std::holds_alternative<SystemRestart::NotPermitted>(*inputs.restartProblem);
}

bool ActionRowModel::suggestsUpdate() const {
    // Needs both the updater to be offered and a Suggested offer in the inputs.
    return offersUpdater && inputs.update && inputs.update->is<UpdateOffer::Suggested>();
}

std::optional<MessageLine> ActionRowModel::messageLine() const {
    // The first match wins: waiting, then any restart problem, then the confirmation in that mode,
    // then a stuck quit (only in the actions mode). So a restart problem during confirmation shows
    // the problem line.
    if (isWaiting()) {
        return MessageLine::restartWaiting;
    }
    if (inputs.restartProblem) {
        return MessageLine::restartProblem;
    }
    if (mode == ActionRowMode::confirmRestart) {
        return MessageLine::confirmation;
    }
    if (mode == ActionRowMode::actions && inputs.stuckQuit) {
        return MessageLine::stuckQuit;
    }
    return std::nullopt;
}

std::vector<RowButton> ActionRowModel::buttons(bool shortened, bool withRestart) const {
    std::vector<RowButton> buttons;
    // A stuck quit replaces the quit button, so at most one of the two is added, and always first.
    if (inputs.stuckQuit) {
        //: Notch button, e.g. Force Quit Safari
        const QString label = localized("NotchActionRow", "Force Quit %1").arg(inputs.stuckQuit->name);
        buttons.push_back(textButton(RowButton::Kind::forceQuit, label, true));
        //: Notch button where the app's name does not fit (the line above names the app)
        buttons.back().shorterLabels = {localized("NotchActionRow", "Force Quit")};
    } else if (inputs.appToQuit) {
        //: Notch button, e.g. Quit Safari
        const QString label = localized("NotchActionRow", "Quit %1").arg(inputs.appToQuit->name);
        buttons.push_back(textButton(RowButton::Kind::quit, label, true));
        //: Notch button where the app's name does not fit (the reminder above names the app)
        buttons.back().shorterLabels = {localized("NotchActionRow", "Quit")};
    }
    const bool hasQuit = !buttons.empty();
    const bool suggestsUpdate = this->suggestsUpdate();
    if (suggestsUpdate) {
        //: Notch button that opens Software Update, short
        const QString shortLabel = localized("NotchActionRow", "Update…");
        //: Notch button that opens Software Update
        const QString fullLabel = localized("NotchActionRow", "Software Update…");
        // Prominent only when there is no quit button. The shortened form uses the short label,
        // and it keeps its ideal width only when Restart shares the row.
        RowButton update = textButton(RowButton::Kind::softwareUpdate, shortened ? shortLabel : fullLabel, !hasQuit);
        //: VoiceOver label for the notch button
        update.accessibleName = localized("NotchActionRow", "Software Update");
        update.horizontalPadding = updatePadding;
        update.keepsIdealWidth = withRestart;
        buttons.push_back(std::move(update));
    }
    // Restart is prominent only when there is no quit button and no update button, and the inputs
    // ask for it.
    if (withRestart) {
        //: Notch button
        buttons.push_back(textButton(RowButton::Kind::restart, localized("NotchActionRow", "Restart…"),
                                     !hasQuit && !suggestsUpdate && inputs.restartIsProminent));
    }
    // The snoozed button has no label text, only a hint, and keeps its ideal width. Otherwise a
    // plain Snooze button ends the row.
    if (isSnoozing) {
        RowButton snoozed = textButton(RowButton::Kind::snoozed, {});
        //: VoiceOver hint for the snoozed button
        snoozed.accessibleHint = localized("NotchActionRow", "Unsnoozes reminders");
        snoozed.horizontalPadding = snoozedPadding;
        snoozed.keepsIdealWidth = true;
        buttons.push_back(std::move(snoozed));
    } else {
        //: Notch button
        buttons.push_back(textButton(RowButton::Kind::snooze, localized("NotchActionRow", "Snooze")));
    }
    return buttons;
}

std::vector<std::vector<RowButton>> ActionRowModel::candidateSets() const {
    // Waiting and a NotPermitted problem override the mode, and each yields a single set whatever
    // mode the row is in.
    if (isWaiting()) {
        return {waitingButtons()};
    }
    if (isNotPermitted()) {
        return {problemButtons()};
    }
    switch (mode) {
    case ActionRowMode::snoozeOptions:
        return {snoozeOptionButtons()};
    case ActionRowMode::confirmRestart:
        return {confirmationButtons(route)};
    case ActionRowMode::actions:
        break;
    }
    // Without a suggested update there is a single set, with Restart.
    if (!suggestsUpdate()) {
        return {buttons(false, true)};
    }
    std::vector<std::vector<RowButton>> sets;
    // With an update the sets run as follows. First, full labels with Restart, when the inputs
    // allow it. Then full labels without Restart. Then short labels without Restart. So
    // restartsBesideUpdate gives three sets, otherwise two.
    if (inputs.restartsBesideUpdate) {
        sets.push_back(buttons(false, true));
    }
    sets.push_back(buttons(false, false));
    sets.push_back(buttons(true, false));
    return sets;
}

double ActionRowModel::spacing() const {
    // Option spacing applies only while the snooze options are actually shown, not when waiting or
    // a NotPermitted problem replaces them.
    return !isWaiting() && !isNotPermitted() && mode == ActionRowMode::snoozeOptions ? optionSpacing : buttonSpacing;
}

std::optional<QString> ActionRowModel::installInstead() const {
    // An Instead offer names an update to install, unless the updater is not offered or a
    // NotPermitted problem is showing.
    if (!offersUpdater || !inputs.update || !inputs.update->is<UpdateOffer::Instead>() || isNotPermitted()) {
        return std::nullopt;
    }
    return inputs.update->update();
}

std::size_t firstFittingSet(const std::vector<std::vector<double>>& idealWidths, double spacing, double available) {
    // Example: widths 80, 60 and 70 with spacing 8 need 226, which still fits an available 225.6
    // thanks to the half-point slack.
    for (std::size_t i = 0; i < idealWidths.size(); ++i) {
        const auto& widths = idealWidths[i];
        const double gaps = widths.empty() ? 0 : spacing * static_cast<double>(widths.size() - 1);
        // A hair of slack: measured widths are rounded up to whole points.
        if (std::accumulate(widths.begin(), widths.end(), 0.0) + gaps <= available + 0.5) {
            return i;
        }
    }
    // When no set fits, the last, most compact one is returned; an empty list gives 0.
    return idealWidths.empty() ? 0 : idealWidths.size() - 1;
}

std::optional<std::vector<std::size_t>> fittingForms(const std::vector<std::vector<double>>& widths, double spacing,
                                                     double available) {
    // Each button's widths list its forms from fullest to shortest, and every button starts at its
    // full form.
    std::vector<std::size_t> chosen(widths.size(), 0);
    const auto total = [&] {
        double sum = widths.empty() ? 0 : spacing * static_cast<double>(widths.size() - 1);
        for (std::size_t i = 0; i < widths.size(); ++i) {
            sum += widths[i].empty() ? 0 : widths[i][chosen[i]];
        }
        return sum;
    };
    // Each round moves the widest button that still has a shorter form down one step, until the
    // row fits. Example: a button with forms 120 and 60, plus one at 80, with spacing 8 and 150
    // available. The first total of 208 is too wide, so the first button steps to 60, and 148
    // fits. Ties keep the first button, because the comparison is strict.
    while (total() > available + 0.5) {
        std::optional<std::size_t> widest;
        for (std::size_t i = 0; i < widths.size(); ++i) {
            if (chosen[i] + 1 < widths[i].size() &&
                (!widest || widths[i][chosen[i]] > widths[*widest][chosen[*widest]])) {
                widest = i;
            }
        }
        // Every button is at its shortest form and the row is still too wide.
        if (!widest) {
            return std::nullopt;
        }
        ++chosen[*widest];
    }
    return chosen;
}

SetFit fitSets(const std::vector<std::vector<std::vector<double>>>& forms, double spacing, double available) {
    if (forms.empty()) {
        return {};
    }
    std::vector<std::vector<double>> full;
    for (const auto& set : forms) {
        std::vector<double> widths;
        for (const auto& button : set) {
            widths.push_back(button.empty() ? 0 : button.front());
        }
        full.push_back(std::move(widths));
    }
    const std::size_t first = firstFittingSet(full, spacing, available);
    const auto fits = [&](std::size_t set) {
        const double gaps = full[set].empty() ? 0 : spacing * static_cast<double>(full[set].size() - 1);
        return std::accumulate(full[set].begin(), full[set].end(), 0.0) + gaps <= available + 0.5;
    };
    // firstFittingSet returns the last set when none fits, so this test separates a real fit from
    // that fallback. A set that fits keeps every button at its full form.
    if (fits(first)) {
        return {first, std::vector<std::size_t>(forms[first].size(), 0)};
    }
    // The last set is the row's most compact: only its labels give way.
    if (auto chosen = fittingForms(forms.back(), spacing, available)) {
        return {forms.size() - 1, std::move(*chosen)};
    }
    // Nothing fits even when shortened: the last set is returned with each button at its shortest
    // form, overflowing.
    SetFit last{forms.size() - 1, {}};
    for (const auto& button : forms.back()) {
        last.forms.push_back(button.empty() ? 0 : button.size() - 1);
    }
    return last;
}

std::vector<double> sharedWidths(const std::vector<double>& idealWidths, const std::vector<bool>& keepsIdeal,
                                 double spacing, double available) {
    const double gaps = idealWidths.empty() ? 0 : spacing * static_cast<double>(idealWidths.size() - 1);
    std::vector<bool> takesIdeal = keepsIdeal;
    const auto equalShare = [&] {
        double taken = 0;
        int sharing = 0;
        for (std::size_t i = 0; i < idealWidths.size(); ++i) {
            if (takesIdeal[i]) {
                taken += idealWidths[i];
            } else {
                ++sharing;
            }
        }
        // Clamped at zero when the fixed widths and gaps already exceed the space. With nobody
        // sharing, the share is 0 and goes unused.
        return sharing == 0 ? 0 : std::max(0.0, (available - taken - gaps) / sharing);
    };
    double share = equalShare();
    // Where every button fits at its own width, one whose equal share would cut its label takes its own width
    // and the others share the rest; where they do not fit, all share equally.
    const bool allFit = std::accumulate(idealWidths.begin(), idealWidths.end(), 0.0) + gaps <= available + 0.5;
    // Each pass can only add buttons to takesIdeal, so the loop ends. Example: ideal widths 60,
    // 150 and 40, spacing 8, 300 available. The first share is (300 − 16) / 3 ≈ 94.7, so the 150
    // button takes its own width. The share then becomes (300 − 150 − 16) / 2 = 67, which holds 60
    // and 40, giving widths 67, 150 and 67.
    for (bool grew = allFit; grew;) {
        grew = false;
        for (std::size_t i = 0; i < idealWidths.size(); ++i) {
            if (!takesIdeal[i] && idealWidths[i] > share) {
                takesIdeal[i] = true;
                grew = true;
            }
        }
        share = equalShare();
    }
    std::vector<double> widths;
    for (std::size_t i = 0; i < idealWidths.size(); ++i) {
        widths.push_back(takesIdeal[i] ? idealWidths[i] : share);
    }
    return widths;
}

Motion modeMotion(ActionRowMode from, ActionRowMode to, bool reducesMotion) {
    // A switch into or out of the confirmation uses the checklist's motion. Other switches ease
    // out over 0.16, whatever reducesMotion says.
    if (from == ActionRowMode::confirmRestart || to == ActionRowMode::confirmRestart) {
        return checklistMotion(reducesMotion);
    }
    return Timing{Curve::easeOut, 0.16};
}

Motion checklistMotion(bool reducesMotion) {
    if (reducesMotion) {
        return reducedMotion;
    }
    return Spring{0.4, 0.8};
}

ModeTransition buttonsTransition(ActionRowMode mode, bool reducesMotion) {
    // Buttons of the actions mode move in and out from 10 to the left, and those of other modes
    // from 10 to the right; under reduced motion they do not shift.
    const double side = mode == ActionRowMode::actions ? -10 : 10;
    const QPointF offset(reducesMotion ? 0 : side, 0);
    // Insertion takes 0.18 into the confirmation and 0.16 otherwise; removal always eases in over
    // 0.12 to the same faded state.
    const double insertion = mode == ActionRowMode::confirmRestart ? 0.18 : 0.16;
    const TransitionState away = TransitionState::faded(offset);
    return {away, Timing{Curve::easeOut, insertion}, away, Timing{Curve::easeIn, 0.12}};
}

ModeTransition messageTransition(bool reducesMotion) {
    // Without reduced motion, the incoming message also starts 4 higher than its place; it leaves
    // as a plain fade.
    const TransitionState from = reducesMotion ? TransitionState::faded() : TransitionState::faded(QPointF(0, -4), 3);
    return {from, Timing{Curve::easeOut, 0.18}, TransitionState::faded(), Timing{Curve::easeIn, 0.12}};
}

} // namespace tolvenmark
