/*
 * Builds the stacked readings widget: three ScrubStat widgets for pressure, swap and uptime, then
 * an Awake row and an Update row shown only when needed. statsRows decides, without touching any
 * widget, which rows appear and at what opacity. setContent feeds the same snapshot to all three
 * statistics, hides the two extra rows, then walks statsRows to set opacities and to fill and
 * reveal the extra rows. The order pressure, swap, uptime in m_stats is what stat() and the
 * indices in setContent rely on.
 */
#include "panel/stats/ScrubStats.h"

#include "panel/kit/PanelStack.h"
#include "panel/stats/ScrubStat.h"
#include "panel/stats/StatContent.h"
#include "panel/stats/StatRow.h"

#include <QGraphicsOpacityEffect>

namespace tolvenmark {

namespace {

constexpr double dimmed = 0.55;

// With no emphasis every row stays at 1.0; with one, only the matching signal does. Example:
// emphasis swap gives pressure 0.55, swap 1.0, uptime 0.55.
double opacityFor(ReminderSignal signal, std::optional<ReminderSignal> emphasis) {
    return !emphasis || *emphasis == signal ? 1.0 : dimmed;
}

void setOpacity(QWidget* widget, double opacity) {
    // An effect costs an offscreen pass on every paint: only dimmed rows get one.
    if (opacity >= 1.0) {
        // Removing the effect deletes it, so a later dim creates a fresh one.
        widget->setGraphicsEffect(nullptr);
        return;
    }
    // qobject_cast yields null when there is no effect or one of another type; either way a new
    // opacity effect is installed, replacing what was there.
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
    if (effect == nullptr) {
        effect = new QGraphicsOpacityEffect(widget);
        widget->setGraphicsEffect(effect);
    }
    effect->setOpacity(opacity);
}

} // namespace

std::vector<StatsRow> statsRows(const std::optional<HealthSnapshot>& snapshot, std::optional<ReminderSignal> emphasis) {
    std::vector<StatsRow> rows{{StatsRow::Kind::pressure, opacityFor(ReminderSignal::pressure, emphasis)},
                               {StatsRow::Kind::swap, opacityFor(ReminderSignal::swap, emphasis)},
                               {StatsRow::Kind::uptime, opacityFor(ReminderSignal::uptime, emphasis)}};
    // The extra rows are appended after the fixed three, so the list order matches the stack
    // order.
    if (snapshot && snapshot->knownBugWarning()) {
        rows.push_back({StatsRow::Kind::awake, opacityFor(ReminderSignal::awake, emphasis)});
    }
    if (snapshot && snapshot->pendingUpdate) {
        // Always 1.0, whatever the emphasis.
        rows.push_back({StatsRow::Kind::update, 1.0});
    }
    return rows;
}

ScrubStats::ScrubStats(Surface& surface, ScrubState& scrub, QWidget* parent)
    : QWidget(parent), m_stats{new ScrubStat(surface, scrub, ReminderSignal::pressure),
                               new ScrubStat(surface, scrub, ReminderSignal::swap),
                               new ScrubStat(surface, scrub, ReminderSignal::uptime)},
      m_awake(new StatRow(surface, Glyph::sunMax, {}, QString())),
      m_update(new StatRow(surface, Glyph::arrowDownCircle, {}, QString())) {
    // Widgets are added in the same order as statsRows lists them: the three statistics, then
    // Awake, then Update.
    auto* stack = new PanelStack(Qt::Vertical, this);
    stack->setSpacing(12);
    stack->setCrossAlignment(PanelStack::Alignment::fill);
    for (ScrubStat* stat : m_stats) {
        stack->addWidget(stat);
    }
    stack->addWidget(m_awake);
    stack->addWidget(m_update);
    // Starts in the no-snapshot state: extra rows hidden, all three statistics at full opacity.
    setContent(std::nullopt, {}, {}, std::nullopt);
}

// There is no separate ScrubStat for awake, so awake falls through to the uptime statistic, as
// does any value outside the enum.
ScrubStat& ScrubStats::stat(ReminderSignal signal) const {
    switch (signal) {
    case ReminderSignal::pressure:
        return *m_stats[0];
    case ReminderSignal::swap:
        return *m_stats[1];
    case ReminderSignal::uptime:
    case ReminderSignal::awake:
        break;
    }
    return *m_stats[2];
}

void ScrubStats::setContent(const std::optional<HealthSnapshot>& snapshot, const HealthThresholds& thresholds,
                            const PressureSlots& pressureDay, std::optional<ReminderSignal> emphasis) {
    for (ScrubStat* stat : m_stats) {
        stat->setContent(snapshot, thresholds, pressureDay);
    }
    // Both are hidden first and shown again only if statsRows lists them, so a row that drops out
    // disappears.
    m_awake->setVisible(false);
    m_update->setVisible(false);
    for (const StatsRow& row : statsRows(snapshot, emphasis)) {
        switch (row.kind) {
        case StatsRow::Kind::pressure:
            setOpacity(m_stats[0], row.opacity);
            break;
        case StatsRow::Kind::swap:
            setOpacity(m_stats[1], row.opacity);
            break;
        case StatsRow::Kind::uptime:
            setOpacity(m_stats[2], row.opacity);
            break;
        case StatsRow::Kind::awake: {
            // Dereferencing is sound because statsRows lists awake only when a snapshot is
            // present.
            const StatContent content = awakeRowContent(*snapshot, QLocale());
            m_awake->setContent(content.symbol, content.label, content.value);
            setOpacity(m_awake, row.opacity);
            m_awake->setVisible(true);
            break;
        }
        case StatsRow::Kind::update: {
            // Likewise, update is listed only when the snapshot has a pendingUpdate.
            const StatContent content = updateRowContent(*snapshot->pendingUpdate);
            m_update->setContent(content.symbol, content.label, content.value);
            // No setOpacity here: the Update row is never dimmed.
            m_update->setVisible(true);
            break;
        }
        }
    }
}

} // namespace tolvenmark
