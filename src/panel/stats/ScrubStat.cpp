/*
 * A stat row with a graphic beneath it, for one reminder signal. The signal fixed at construction
 * picks the graphic's subclass. In setContent the same signal picks which of that graphic's
 * setters gets the snapshot's values. The row's symbol, label and value and the widget's
 * accessible name all come from statContent.
 */
#include "panel/stats/ScrubStat.h"

#include "panel/graphics/AwakeBar.h"
#include "panel/graphics/PressureStrip.h"
#include "panel/graphics/SwapBar.h"
#include "panel/graphics/UptimeDashes.h"
#include "panel/kit/AccessibleElement.h"
#include "panel/kit/PanelStack.h"
#include "panel/stats/StatContent.h"
#include "panel/stats/StatRow.h"

namespace tolvenmark {

ScrubStat::ScrubStat(Surface& surface, ScrubState& scrub, ReminderSignal signal, QWidget* parent)
    : QWidget(parent), m_signal(signal), m_row(new StatRow(surface, Glyph::memorychip, {}, QString())),
      m_graphic(makeGraphic(surface, scrub)) {
    auto* stack = new PanelStack(Qt::Vertical, this);
    stack->setSpacing(5);
    stack->setCrossAlignment(PanelStack::Alignment::fill);
    stack->addWidget(m_row);
    stack->addWidget(m_graphic);
    makeAccessibleElement(this);
    // Starts in the state with no snapshot.
    setContent(std::nullopt, {}, {});
}

ScrubGraphic* ScrubStat::makeGraphic(Surface& surface, ScrubState& scrub) {
    // Each signal maps to one graphic subclass. The static casts in setContent rely on this
    // mapping matching.
    switch (m_signal) {
    case ReminderSignal::pressure:
        return new PressureStrip(surface, scrub);
    case ReminderSignal::swap:
        return new SwapBar(surface, scrub);
    case ReminderSignal::uptime:
        return new UptimeDashes(surface, scrub);
    case ReminderSignal::awake:
        return new AwakeBar(surface, scrub);
    }
    // Reached only for a value outside the enum.
    return new SwapBar(surface, scrub);
}

void ScrubStat::setContent(const std::optional<HealthSnapshot>& snapshot, const HealthThresholds& thresholds,
                           const PressureSlots& pressureDay) {
    const StatContent content = statContent(m_signal, snapshot, thresholds, pressureDay, QLocale());
    m_row->setContent(content.symbol, content.label, content.value);
    setAccessibleName(content.summary);
    switch (m_signal) {
    case ReminderSignal::pressure:
        // The pressure strip draws the day's slots, not the snapshot.
        static_cast<PressureStrip*>(m_graphic)->setSlots(pressureDay);
        break;
    case ReminderSignal::swap:
        // With no snapshot the value falls back to 0 against the same threshold.
        static_cast<SwapBar*>(m_graphic)->setValues(snapshot ? snapshot->swapUsed : 0, thresholds.swapUsed);
        break;
    case ReminderSignal::uptime:
        static_cast<UptimeDashes*>(m_graphic)->setValues(snapshot ? snapshot->uptime : 0, thresholds.uptime);
        break;
    case ReminderSignal::awake:
        static_cast<AwakeBar*>(m_graphic)->setAwake(snapshot ? snapshot->awake : 0, awakeLimit(snapshot, thresholds));
        break;
    }
}

} // namespace tolvenmark
