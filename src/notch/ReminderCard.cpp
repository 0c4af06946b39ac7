/*
 * Builds a reminder card as a vertical stack: the header, then the banner's single stat or the
 * panel's full stats, then the action row, and for the panel a footer. One scrub state is shared
 * by the header and the stat widgets, and its change moves the header's scrub and the glow tint.
 * The constructor and setInputs both end in apply, which pushes readings into whichever stat and
 * footer exist.
 */
#include "notch/ReminderCard.h"

#include "panel/actions/NotchActionRow.h"
#include "panel/graphics/Scrub.h"
#include "panel/header/ScrubHeader.h"
#include "panel/header/ScrubLine.h"
#include "panel/kit/Colors.h"
#include "panel/kit/PanelStack.h"
#include "panel/stats/PanelFooter.h"
#include "panel/stats/ScrubStat.h"
#include "panel/stats/ScrubStats.h"

namespace tolvenmark {

namespace {

// A fixed-height spacer that ignores the mouse, so clicks in the gaps fall through to the card.
QWidget* gap(int height) {
    auto* spacer = new QWidget;
    spacer->setFixedHeight(height);
    spacer->setAttribute(Qt::WA_TransparentForMouseEvents);
    return spacer;
}

// The row always gets a prominent restart and no restart beside an update, and fields not set here
// keep their defaults.
ActionRowInputs rowInputs(const Reminder& reminder) {
    ActionRowInputs inputs;
    inputs.appToQuit = reminder.appToQuit;
    inputs.restartIsProminent = true;
    inputs.isAboutMemory = reminder.isAboutMemory;
    inputs.update = reminder.update;
    inputs.restartsBesideUpdate = false;
    return inputs;
}

} // namespace

ReminderCard::ReminderCard(Style style, Surface& surface, ReminderCardInputs inputs, NotchActions actions,
                           PanelEnvironment environment, QWidget* parent)
    : QWidget(parent), m_style(style), m_inputs(std::move(inputs)), m_scrub(new ScrubState(this)) {
    const Reminder& reminder = m_inputs.reminder;
    m_header =
        new ScrubHeader(surface, reminder.headline, levelColor(m_inputs.level), new ScrubLine(surface, reminder.line));
    auto* stack = new PanelStack(Qt::Vertical, this);
    stack->setCrossAlignment(PanelStack::Alignment::fill);
    stack->addWidget(m_header);
    stack->addWidget(gap(12));
    // Exactly one of m_stat and m_stats is created, and only the panel builds m_footer, which is
    // why apply tests each for null.
    if (style == Style::banner) {
        m_stat = new ScrubStat(surface, *m_scrub, reminder.signal);
        stack->addWidget(m_stat);
    } else {
        m_stats = new ScrubStats(surface, *m_scrub);
        stack->addWidget(m_stats);
    }
    stack->addWidget(gap(14));
    m_row = new NotchActionRow(surface, rowInputs(reminder), actions, environment);
    stack->addWidget(m_row);
    if (style == Style::panel) {
        stack->addWidget(gap(10));
        m_footer = new PanelFooter(surface, actions.showAppMenu, environment.now, environment.scheduling);
        stack->addWidget(m_footer);
    }
    setFixedWidth(style == Style::banner ? ReminderBanner::cardWidth : ReminderPanel::cardWidth);
    connect(m_scrub, &ScrubState::changed, this, [this] {
        m_header->setScrub(m_scrub->value());
        updateTint();
    });
    apply();
}

ReminderCard::~ReminderCard() = default;

void ReminderCard::setInputs(ReminderCardInputs inputs) {
    // Equal inputs return early, so a host that reads again unchanged neither resets the texts nor
    // relays out the card.
    if (inputs == m_inputs) {
        return;
    }
    m_inputs = std::move(inputs);
    m_header->setHeadline(m_inputs.reminder.headline);
    // The line is updated only when it is the ScrubLine the constructor put there.
    if (auto* line = qobject_cast<ScrubLine*>(m_header->line())) {
        line->setText(m_inputs.reminder.line);
    }
    m_row->setInputs(rowInputs(m_inputs.reminder));
    apply();
}

void ReminderCard::setActions(NotchActions actions) {
    m_row->setActions(std::move(actions));
}

void ReminderCard::apply() {
    m_header->setDotColor(levelColor(m_inputs.level));
    if (m_stat) {
        m_stat->setContent(m_inputs.snapshot, m_inputs.thresholds, m_inputs.pressureDay);
    }
    if (m_stats) {
        m_stats->setContent(m_inputs.snapshot, m_inputs.thresholds, m_inputs.pressureDay, m_inputs.reminder.signal);
    }
    if (m_footer) {
        m_footer->setSnapshot(m_inputs.snapshot);
    }
    updateTint();
    updateGeometry();
}

void ReminderCard::updateTint() {
    const auto& scrub = m_scrub->value();
    // A scrubbed point's colour wins over the level's, the tint eases out over 0.32, and it is
    // signalled only when it differs.
    const GlowTint tint{scrub ? scrub->color : levelColor(m_inputs.level), Timing{Curve::easeOut, 0.32}};
    if (m_tint != tint) {
        m_tint = tint;
        Q_EMIT glowTintChanged();
    }
}

void ReminderCard::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    m_scrub->set(std::nullopt); // every showing starts unscrubbed
}

QSize ReminderCard::sizeHint() const {
    return {width(), heightForWidth(width())};
}

// The height comes from the stack's layout at the given width, and it is 0 before any layout
// exists.
int ReminderCard::heightForWidth(int width) const {
    return layout() ? layout()->heightForWidth(width) : 0;
}

} // namespace tolvenmark
