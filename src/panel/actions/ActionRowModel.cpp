#include "panel/actions/ActionRowModel.h"

#include "panel/actions/ActionRowTexts.h"
#include "support/Text.h"

#include <numeric>

namespace tolvenmark {

namespace {

constexpr double updatePadding = 12;
constexpr double snoozedPadding = 12;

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

std::vector<RowButton> confirmationButtons(bool reopenWindows) {
    //: VoiceOver label for the notch button that cancels a restart
    return {iconButton(RowButton::Kind::cancel, localized("RestartConfirmation", "Cancel")),
            textButton(RowButton::Kind::confirmRestart, confirmRestartLabel(reopenWindows), true)};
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
    return inputs.restartProblem && std::holds_alternative<SystemRestart::NotPermitted>(*inputs.restartProblem);
}

bool ActionRowModel::suggestsUpdate() const {
    return offersUpdater && inputs.update && inputs.update->is<UpdateOffer::Suggested>();
}

std::optional<MessageLine> ActionRowModel::messageLine() const {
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
    if (inputs.stuckQuit) {
        //: Notch button, e.g. Force Quit Safari
        const QString label = localized("NotchActionRow", "Force Quit %1").arg(inputs.stuckQuit->name);
        buttons.push_back(textButton(RowButton::Kind::forceQuit, label, true));
    } else if (inputs.appToQuit) {
        //: Notch button, e.g. Quit Safari
        const QString label = localized("NotchActionRow", "Quit %1").arg(inputs.appToQuit->name);
        buttons.push_back(textButton(RowButton::Kind::quit, label, true));
    }
    const bool hasQuit = !buttons.empty();
    const bool suggestsUpdate = this->suggestsUpdate();
    if (suggestsUpdate) {
        //: Notch button that opens Software Update, short
        const QString shortLabel = localized("NotchActionRow", "Update…");
        //: Notch button that opens Software Update
        const QString fullLabel = localized("NotchActionRow", "Software Update…");
        RowButton update = textButton(RowButton::Kind::softwareUpdate, shortened ? shortLabel : fullLabel, !hasQuit);
        //: VoiceOver label for the notch button
        update.accessibleName = localized("NotchActionRow", "Software Update");
        update.horizontalPadding = updatePadding;
        update.keepsIdealWidth = withRestart;
        buttons.push_back(std::move(update));
    }
    if (withRestart) {
        //: Notch button
        buttons.push_back(textButton(RowButton::Kind::restart, localized("NotchActionRow", "Restart…"),
                                     !hasQuit && !suggestsUpdate && inputs.restartIsProminent));
    }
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
    if (isNotPermitted()) {
        return {problemButtons()};
    }
    switch (mode) {
    case ActionRowMode::snoozeOptions:
        return {snoozeOptionButtons()};
    case ActionRowMode::confirmRestart:
        return {confirmationButtons(reopenWindows)};
    case ActionRowMode::actions:
        break;
    }
    if (!suggestsUpdate()) {
        return {buttons(false, true)};
    }
    std::vector<std::vector<RowButton>> sets;
    if (inputs.restartsBesideUpdate) {
        sets.push_back(buttons(false, true));
    }
    sets.push_back(buttons(false, false));
    sets.push_back(buttons(true, false));
    return sets;
}

double ActionRowModel::spacing() const {
    return !isNotPermitted() && mode == ActionRowMode::snoozeOptions ? optionSpacing : buttonSpacing;
}

std::optional<QString> ActionRowModel::installInstead() const {
    if (!offersUpdater || !inputs.update || !inputs.update->is<UpdateOffer::Instead>() || isNotPermitted()) {
        return std::nullopt;
    }
    return inputs.update->update();
}

std::size_t firstFittingSet(const std::vector<std::vector<double>>& idealWidths, double spacing, double available) {
    for (std::size_t i = 0; i < idealWidths.size(); ++i) {
        const auto& widths = idealWidths[i];
        const double gaps = widths.empty() ? 0 : spacing * static_cast<double>(widths.size() - 1);
        // A hair of slack: measured widths are rounded up to whole points.
        if (std::accumulate(widths.begin(), widths.end(), 0.0) + gaps <= available + 0.5) {
            return i;
        }
    }
    return idealWidths.empty() ? 0 : idealWidths.size() - 1;
}

std::vector<double> sharedWidths(const std::vector<double>& idealWidths, const std::vector<bool>& keepsIdeal,
                                 double spacing, double available) {
    double kept = 0;
    int sharing = 0;
    for (std::size_t i = 0; i < idealWidths.size(); ++i) {
        if (keepsIdeal[i]) {
            kept += idealWidths[i];
        } else {
            ++sharing;
        }
    }
    const double gaps = idealWidths.empty() ? 0 : spacing * static_cast<double>(idealWidths.size() - 1);
    const double share = sharing == 0 ? 0 : std::max(0.0, (available - kept - gaps) / sharing);
    std::vector<double> widths;
    for (std::size_t i = 0; i < idealWidths.size(); ++i) {
        widths.push_back(keepsIdeal[i] ? idealWidths[i] : share);
    }
    return widths;
}

Motion modeMotion(ActionRowMode from, ActionRowMode to, bool reducesMotion) {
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
    const double side = mode == ActionRowMode::actions ? -10 : 10;
    const QPointF offset(reducesMotion ? 0 : side, 0);
    const double insertion = mode == ActionRowMode::confirmRestart ? 0.18 : 0.16;
    const TransitionState away = TransitionState::faded(offset);
    return {away, Timing{Curve::easeOut, insertion}, away, Timing{Curve::easeIn, 0.12}};
}

ModeTransition messageTransition(bool reducesMotion) {
    const TransitionState from = reducesMotion ? TransitionState::faded() : TransitionState::faded(QPointF(0, -4), 3);
    return {from, Timing{Curve::easeOut, 0.18}, TransitionState::faded(), Timing{Curve::easeIn, 0.12}};
}

} // namespace tolvenmark
