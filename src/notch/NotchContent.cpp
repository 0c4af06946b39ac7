/*
 * Builds the widgets for one notch state and keeps them fed with readings. Expanded states get a
 * single card chosen by state type. Resting and glance states get an accessible area that holds an
 * optional glance and the health line. setReadings updates whichever children exist, and sizeHint
 * and layOut size everything from the card, or from the glance and the line row measured against
 * the notch shape.
 */
#include "notch/NotchContent.h"

#include "notch/HealthLip.h"
#include "notch/HelloBanner.h"
#include "notch/NotchAccessibleArea.h"
#include "notch/PanelReadings.h"
#include "notch/ReminderCard.h"
#include "notch/ReminderGlance.h"
#include "panel/banner/RestartPayoffBanner.h"
#include "support/Text.h"

#include <cmath>

namespace tolvenmark {

namespace {

// The width given to the health line when it sits alone in the pill, with no notch.
constexpr double pillLineWidth = 24;

QString restingName() {
    //: VoiceOver label for the resting notch
    static const QString name = localized("Notch", "Tolvenmark");
    return name;
}

QString restingHint() {
    //: VoiceOver hint for the resting notch
    return localized("Notch", "Shows uptime, memory and swap.");
}

} // namespace

NotchContent::NotchContent(const NotchState& state, const NotchPlacement::Shape& shape, const Context& context,
                           const NotchReadings& readings, QWidget* parent)
    : QWidget(parent), m_state(state), m_shape(shape),
      m_kind(state.is<NotchState::Resting>()  ? NotchContentKind::resting
             : state.is<NotchState::Glance>() ? NotchContentKind::glance
                                              : NotchContentKind::expanded) {
    if (m_kind == NotchContentKind::expanded) {
        makeCard(state, context, readings);
    } else {
        makeCollapsed(state, context, readings);
    }
    resize(sizeHint());
    layOut();
}

void NotchContent::makeCollapsed(const NotchState& state, const Context& context, const NotchReadings& readings) {
    m_area = new NotchAccessibleArea(restingName(), restingHint(), context.openPanel, this);
    // A notch size in the shape means the content hangs under a notch. Without one the content
    // sits in the pill.
    const bool onNotch = m_shape.notchSize.has_value();
    if (const auto* glance = std::get_if<NotchState::Glance>(&state.value)) {
        m_area->setAccessibleName(glance->reminder.accessibilityLabel());
        // The glance is parented to the area, so its geometry is in the area's coordinates.
        m_glance = new ReminderGlance(glance->reminder, readings.panel.snapshot, readings.panel.thresholds,
                                      readings.panel.pressureDay, m_shape.notchSize, m_area);
    }
    // The glance in the pill has no line; everywhere else the line sits under the notch or in the pill.
    if (onNotch || !m_glance) {
        // Under a notch the line takes no fixed width (nullopt). In the pill it gets 24.
        const std::optional<double> width = onNotch ? std::nullopt : std::optional(pillLineWidth);
        // The spotlight flag drives both full strength and pulsing, as setReadings does later.
        m_lip = new HealthLip(context.surface, context.tuning, readings.panel.level, width, readings.spotlight,
                              readings.spotlight, m_area);
    }
    // Applies the first readings through the same path as later updates, which also sets the
    // area's value.
    setReadings(readings);
}

void NotchContent::makeCard(const NotchState& state, const Context& context, const NotchReadings& readings) {
    Surface& surface = context.surface;
    if (const auto* banner = std::get_if<NotchState::Banner>(&state.value)) {
        m_card = new ReminderBanner(surface, reminderCardInputs(banner->reminder, readings.panel), context.actions,
                                    context.environment, this);
    } else if (const auto* panel = std::get_if<NotchState::ReminderPanel>(&state.value)) {
        m_card = new ReminderPanel(surface, reminderCardInputs(panel->reminder, readings.panel), context.actions,
                                   context.environment, this);
    } else if (const auto* hello = std::get_if<NotchState::HelloCard>(&state.value)) {
        m_card = new HelloBanner(surface, hello->hello, readings.panel.level, this);
    } else if (const auto* payoff = std::get_if<NotchState::Payoff>(&state.value)) {
        auto* banner =
            new RestartPayoffBanner(surface, payoff->payoff, context.actions.openHistory, context.environment, this);
        connect(banner, &RestartPayoffBanner::glowTintChanged, this, &NotchContent::glowTintChanged);
        m_card = banner;
    } else {
        auto* hover = new HoverPanel(surface, readings.panel, context.actions, context.environment, this);
        connect(hover, &HoverPanel::glowTintChanged, this, &NotchContent::glowTintChanged);
        m_card = hover;
    }
    // Runs after the chain, so any card that is a ReminderCard forwards its tint. The payoff and
    // hover cards connected theirs in their own branches.
    if (auto* card = qobject_cast<ReminderCard*>(m_card)) {
        connect(card, &ReminderCard::glowTintChanged, this, &NotchContent::glowTintChanged);
    }
}

void NotchContent::setReadings(const NotchReadings& readings) {
    if (m_lip) {
        m_lip->setLevel(readings.panel.level);
        m_lip->setAlwaysFullStrength(readings.spotlight);
        m_lip->setPulsing(readings.spotlight);
    }
    if (auto* glance = qobject_cast<ReminderGlance*>(m_glance)) {
        glance->setReadings(readings.panel.snapshot, readings.panel.thresholds, readings.panel.pressureDay);
    }
    // The headline becomes the area's spoken value only when there is no glance. With a glance,
    // the reminder's label already names the area.
    if (m_area && !m_glance) {
        m_area->setValue(HoverPanel::headline(readings.panel.snapshot, readings.panel.reason));
    }
    if (auto* hover = qobject_cast<HoverPanel*>(m_card)) {
        hover->setInputs(readings.panel);
    } else if (auto* card = qobject_cast<ReminderCard*>(m_card)) {
        card->setInputs(reminderCardInputs(card->inputs().reminder, readings.panel));
    } else if (auto* hello = qobject_cast<HelloBanner*>(m_card)) {
        hello->setLevel(readings.panel.level);
    }
}

std::optional<GlowTint> NotchContent::glowTint() const {
    return cardGlowTint(m_card);
}

QSize NotchContent::sizeHint() const {
    if (m_card) {
        const int width = m_card->sizeHint().width();
        const int height = m_card->hasHeightForWidth() ? m_card->heightForWidth(width) : m_card->sizeHint().height();
        return {width, height};
    }
    if (m_glance && m_shape.notchSize) {
        // The line's row under the glance is what the resting content adds under the notch.
        const QSizeF row = restingContentSize(m_shape);
        return QSizeF(m_glance->sizeHint().width(), row.height()).toSize();
    }
    if (m_glance) {
        return m_glance->sizeHint();
    }
    // Resting content takes the size the shape gives it, converted to whole pixels.
    return restingContentSize(m_shape).toSize();
}

void NotchContent::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layOut();
}

void NotchContent::layOut() {
    if (m_card) {
        // A card fills the whole widget. In this case no area, glance or line exists.
        m_card->setGeometry(rect());
        return;
    }
    // The collapsed content: the glance at the top, the line's row under the notch (1 above the line), or the
    // line alone in the middle of the pill.
    m_area->setGeometry(rect());
    int lineTop = 0;
    int lineHeight = height();
    if (m_glance) {
        // The glance keeps its preferred height at the top, and the line gets the rest. For
        // example, a 40-high widget with a 30-high glance leaves 10 for the line, starting at 30.
        m_glance->setGeometry(0, 0, width(), m_glance->sizeHint().height());
        lineTop = m_glance->height();
        lineHeight = height() - lineTop;
    } else if (m_shape.notchSize) {
        // Without a glance, under a notch, the line starts at the notch's height, truncated to
        // whole pixels.
        lineTop = static_cast<int>(m_shape.notchSize->height());
        lineHeight = height() - lineTop;
    }
    if (m_lip) {
        // One point above the line, 1.5 below: the row is 5 high and the line 2.5; the widget spans the row.
        m_lip->setGeometry(0, lineTop, width(), lineHeight);
    }
}

} // namespace tolvenmark
