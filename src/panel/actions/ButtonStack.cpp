/*
 * Shows one row of NotchButtons. setSets stores the candidate button sets, the spacing and the
 * snoozed text. choose asks fitSets for the set and label forms that fit the width, then reuses or
 * creates buttons. place sizes the buttons with sharedWidths and centres them. Every resize runs
 * choose again, and refit does the same when the texts change without new sets.
 */
#include "panel/actions/ButtonStack.h"

#include "panel/actions/NotchButton.h"
#include "panel/kit/PanelStack.h"

#include <cmath>
#include <numeric>

namespace tolvenmark {

namespace {

// The buttons' focus rings reach this far past their capsules, and so past the stack.
constexpr int ringReach = 3;

} // namespace

ButtonStack::ButtonStack(Surface& surface, QWidget* parent) : QWidget(parent), m_surface(surface) {
    // The widget keeps ringReach free on every side, so every width below subtracts 2 * ringReach.
    setOverhang(this, QMargins(ringReach, ringReach, ringReach, ringReach));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ButtonStack::setSets(std::vector<std::vector<RowButton>> sets, double spacing,
                          std::function<SnoozedTexts()> snoozedText) {
    m_sets = std::move(sets);
    m_spacing = spacing;
    m_snoozedText = std::move(snoozedText);
    choose();
    updateGeometry();
}

void ButtonStack::refit() {
    choose();
    updateGeometry();
}

std::vector<std::vector<double>> ButtonStack::formWidths(const std::vector<RowButton>& set) const {
    std::vector<std::vector<double>> widths;
    for (const RowButton& button : set) {
        std::vector<double> forms;
        for (const QString& label : NotchButton::labelForms(button, m_snoozedText)) {
            forms.push_back(NotchButton::idealWidth(button, label));
        }
        widths.push_back(std::move(forms));
    }
    return widths;
}

void ButtonStack::choose() {
    std::vector<std::vector<std::vector<double>>> widths;
    for (const auto& set : m_sets) {
        widths.push_back(formWidths(set));
    }
    // The available width is clamped at 0, so a very narrow widget still gets a valid fit. For
    // example, width 200 gives 194.
    const SetFit fit = fitSets(widths, m_spacing, std::max(0, width() - 2 * ringReach));
    m_chosen = fit.set;
    const std::vector<RowButton> chosen = m_sets.empty() ? std::vector<RowButton>{} : m_sets[m_chosen];

    std::vector<NotchButton*> buttons;
    for (std::size_t i = 0; i < chosen.size(); ++i) {
        NotchButton* reused = nullptr;
        // A button is reused only when its slot held the same kind. Its slot is then nulled so the
        // cleanup loop skips it. For example, going from [quit, snooze] to [forceQuit, snooze]
        // makes a new button 0 and reuses button 1.
        if (i < m_buttons.size() && m_buttons[i]->spec().kind == chosen[i].kind) {
            reused = m_buttons[i];
            m_buttons[i] = nullptr;
            reused->setSpec(chosen[i]);
        } else {
            reused = new NotchButton(m_surface, chosen[i], this);
            if (chosen[i].kind == RowButton::Kind::snoozed) {
                reused->setSnoozedText(m_snoozedText);
            }
            // Only new buttons are announced, so the host connects each button once.
            Q_EMIT buttonMade(reused);
        }
        // Form 0 is the button's first, longest label whenever fitSets gave no form for it.
        reused->setForm(i < fit.forms.size() ? fit.forms[i] : 0);
        buttons.push_back(reused);
    }
    for (NotchButton* unused : m_buttons) {
        if (unused != nullptr) {
            unused->hide();
            // The button is hidden at once but deleted later, because it may still be handling an
            // event.
            unused->deleteLater();
        }
    }
    m_buttons = std::move(buttons);
    place();
}

void ButtonStack::place() {
    std::vector<double> ideal;
    std::vector<bool> keeps;
    for (NotchButton* button : m_buttons) {
        ideal.push_back(button->idealWidth());
        keeps.push_back(button->keepsIdealWidth());
    }
    const double available = std::max(0, width() - 2 * ringReach);
    const std::vector<double> widths = sharedWidths(ideal, keeps, m_spacing, available);
    const double total = std::accumulate(widths.begin(), widths.end(), 0.0) +
                         (widths.empty() ? 0 : m_spacing * static_cast<double>(widths.size() - 1));
    // The row is centred when it is narrower than the space. For example, available 194 and total
    // 150 give x = 3 + 22 = 25.
    double x = ringReach + std::max(0.0, (available - total) / 2);
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        // Both edges are rounded, not the width, so the gaps between buttons stay even.
        const int left = static_cast<int>(std::lround(x));
        const int right = static_cast<int>(std::lround(x + widths[i]));
        // Each button's frame grows by ringReach on every side so that its focus ring fits inside
        // it.
        m_buttons[i]->setGeometry(left - ringReach, 0, right - left + 2 * ringReach,
                                  static_cast<int>(NotchButton::height) + 2 * ringReach);
        m_buttons[i]->show();
        x += widths[i] + m_spacing;
    }
}

QSize ButtonStack::sizeHint() const {
    double width = 0;
    if (!m_sets.empty()) {
        // The preferred width is the first candidate set with every button at its first form.
        const auto forms = formWidths(m_sets.front());
        for (const auto& button : forms) {
            width += button.empty() ? 0 : button.front();
        }
        width += forms.empty() ? 0 : m_spacing * static_cast<double>(forms.size() - 1);
    }
    return {static_cast<int>(std::ceil(width)) + 2 * ringReach, static_cast<int>(NotchButton::height) + 2 * ringReach};
}

QSize ButtonStack::minimumSizeHint() const {
    // The row may shrink down to its ring margins, because choose then falls back to more compact
    // sets and shorter labels.
    return {2 * ringReach, sizeHint().height()};
}

void ButtonStack::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The base class handles the event first, then the row picks its set again for the new width.
    choose();
}

} // namespace tolvenmark
