/*
 * Builds the hover card from a header, stats, an action row and a footer stacked vertically, and
 * pushes input changes into them through apply. apply recomputes the headline, dot colour, stats,
 * row inputs, footer snapshot and glow tint, and emits glowTintChanged only when the tint differs.
 * updateEvidence picks the header's line. The ScrubState feeds both the header's read-out and the
 * tint, and is cleared on each show.
 */
#include "panel/hover/HoverPanel.h"

#include "health/StatusHeadline.h"
#include "panel/actions/NotchActionRow.h"
#include "panel/graphics/Scrub.h"
#include "panel/header/ScrubHeader.h"
#include "panel/header/ScrubLine.h"
#include "panel/hover/HoverPanelContent.h"
#include "panel/hover/KnownBugEvidence.h"
#include "panel/kit/Colors.h"
#include "panel/kit/PanelStack.h"
#include "panel/kit/Surface.h"
#include "panel/stats/PanelFooter.h"
#include "panel/stats/ScrubStats.h"

namespace tolvenmark {

// Members are initialised in declaration order, so m_inputs, m_actions, m_environment and m_scrub
// are ready before the children that read them. The header starts with an empty headline, which
// apply fills in.
HoverPanel::HoverPanel(Surface& surface, HoverPanelInputs inputs, NotchActions actions, PanelEnvironment environment,
                       QWidget* parent)
    : QWidget(parent), m_surface(surface), m_inputs(std::move(inputs)), m_actions(std::move(actions)),
      m_environment(std::move(environment)), m_scrub(new ScrubState(this)),
      m_header(new ScrubHeader(surface, {}, levelColor(m_inputs.level), new ScrubLine(surface))),
      m_stats(new ScrubStats(surface, *m_scrub)),
      m_row(new NotchActionRow(surface, hoverRowInputs(m_inputs), m_actions, m_environment)),
      m_footer(new PanelFooter(
          surface,
          [this](QRect gear) {
              // The menu action is read when the gear is pressed, so a later setActions takes
              // effect here too.
              if (m_actions.showAppMenu) {
                  m_actions.showAppMenu(gear);
              }
          },
          m_environment.now, m_environment.scheduling)) {
    repaintOnChange(surface, this);
    QSizePolicy policy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    auto* stack = new PanelStack(Qt::Vertical, this);
    stack->setCrossAlignment(PanelStack::Alignment::fill);
    stack->addWidget(m_header);
    // The gaps between the sections are 12, 14 and 10 px.
    stack->addSpacing(12);
    stack->addWidget(m_stats);
    stack->addSpacing(14);
    stack->addWidget(m_row);
    stack->addSpacing(10);
    stack->addWidget(m_footer);
    connect(m_scrub, &ScrubState::changed, this, [this] {
        // The header gets the scrub first. apply then recolours the glow with the scrubbed
        // graphic's colour, or with the level's when the scrub ends.
        m_header->setScrub(m_scrub->value());
        apply();
    });
    apply();
    updateEvidence();
}

HoverPanel::~HoverPanel() = default;

QString HoverPanel::headline(const std::optional<HealthSnapshot>& snapshot, const std::optional<HealthReason>& reason) {
    return statusHeadline(snapshot, reason);
}

void HoverPanel::setInputs(HoverPanelInputs inputs) {
    // Equal inputs change nothing, so the evidence widget and the tint signal are left alone.
    if (inputs == m_inputs) {
        return;
    }
    m_inputs = std::move(inputs);
    apply();
    updateEvidence();
}

void HoverPanel::setActions(NotchActions actions) {
    // Not compared: the row always gets the new actions.
    m_actions = std::move(actions);
    m_row->setActions(m_actions);
}

std::optional<GlowTint> HoverPanel::glowTint() const {
    return m_tint;
}

QWidget* HoverPanel::evidence() const {
    return m_header->line();
}

void HoverPanel::apply() {
    m_header->setHeadline(headline(m_inputs.snapshot, m_inputs.reason));
    m_header->setDotColor(levelColor(m_inputs.level));
    m_stats->setContent(m_inputs.snapshot, m_inputs.thresholds, m_inputs.pressureDay, std::nullopt);
    m_row->setInputs(hoverRowInputs(m_inputs));
    m_footer->setSnapshot(m_inputs.snapshot);
    const std::optional<GlowTint> tint = hoverGlowTint(m_inputs, m_scrub->value());
    // Emits only on a real change, so repeated inputs or scrub events with the same colour stay
    // silent.
    if (tint != m_tint) {
        m_tint = tint;
        Q_EMIT glowTintChanged();
    }
}

void HoverPanel::updateEvidence() {
    const HoverEvidence evidence = hoverEvidence(m_inputs, m_environment.systemName, QLocale());
    if (const auto* sentence = std::get_if<HoverEvidence::Sentence>(&evidence.value)) {
        // An existing ScrubLine only has its text changed. Its textChanged keeps the header's name
        // and height in step.
        if (auto* line = qobject_cast<ScrubLine*>(m_header->line())) {
            line->setText(sentence->text);
        } else {
            m_header->setLine(new ScrubLine(m_surface, sentence->text));
        }
        return;
    }
    const KnownBug& bug = std::get<HoverEvidence::KnownBugLink>(evidence.value).bug;
    // The same defect keeps its existing link widget, so it is not rebuilt on every input change.
    if (auto* line = qobject_cast<KnownBugEvidence*>(m_header->line()); line && line->bug() == bug) {
        return;
    }
    // The lambda holds a copy of the bug and reads m_actions when clicked, so it uses the actions
    // current at that time.
    m_header->setLine(new KnownBugEvidence(m_surface, bug, m_environment.macOS, m_environment.systemName, [this, bug] {
        if (m_actions.openWriteUp) {
            m_actions.openWriteUp(bug.writeUp);
        }
    }));
}

QSize HoverPanel::sizeHint() const {
    return {panelWidth, heightForWidth(panelWidth)};
}

int HoverPanel::heightForWidth(int w) const {
    // The height comes from the vertical stack that is set as this widget's layout.
    return layout()->heightForWidth(w);
}

void HoverPanel::showEvent(QShowEvent* event) {
    // A new showing starts without a scrub.
    m_scrub->set(std::nullopt);
    QWidget::showEvent(event);
}

} // namespace tolvenmark
