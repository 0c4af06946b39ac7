#pragma once

#include "actions/SystemRestart.h"
#include "health/HealthLevel.h"
#include "health/HealthReason.h"
#include "health/HealthSnapshot.h"
#include "health/HealthThresholds.h"
#include "panel/actions/NotchActions.h"
#include "panel/graphics/GraphicTexts.h"
#include "panel/header/GlowTint.h"
#include "panel/kit/PanelEnvironment.h"
#include "reminders/AppCulprit.h"
#include "reminders/QuitTarget.h"
#include "reminders/Snooze.h"

#include <QWidget>
#include <optional>

namespace tolvenmark {

class NotchActionRow;
class PanelFooter;
class ScrubHeader;
class ScrubState;
class ScrubStats;
class Surface;

// What a surface hands the hover panel, in the order hosts write them: the effective reading, level and
// reason, the monitor's thresholds, the 48 pressure slots (pressureDaySlots), the scheduler's quit candidate,
// the quitter's overdue target, the active snooze, the restart problem and the apps a restart waits for.
struct HoverPanelInputs {
    std::optional<HealthSnapshot> snapshot = std::nullopt; // none before the first reading
    HealthLevel level = HealthLevel::green;
    std::optional<HealthReason> reason = std::nullopt; // none when healthy or without a reading
    HealthThresholds thresholds = {};
    PressureSlots pressureDay = {};
    std::optional<AppCulprit> culprit = std::nullopt;
    std::optional<QuitTarget> stuckQuit = std::nullopt;
    std::optional<Snooze> snooze = std::nullopt;
    std::optional<SystemRestart::Problem> restartProblem = std::nullopt;
    // While a restart waits for apps to close: those still open.
    std::optional<QStringList> restartWaiting = std::nullopt;

    bool operator==(const HoverPanelInputs&) const = default;
};

// The card that opens from the notch or pill, or from the status item: the status headline and dot, one
// line of evidence, the readings with their graphics, the action buttons and the footer. It tints the
// surface's glow with the level's colour, or a scrubbed graphic's.
//
//   auto* panel = new HoverPanel(surface, inputs, actions);
//   connect(panel, &HoverPanel::glowTintChanged, ...);   // the surface draws the glow (firstGlowTint)
//   panel->setInputs(newInputs);                          // on every change; the scrub and row state stay
//
// What survives between inputs is the card's own state (its scrub, the row's mode); showing the panel again
// starts both anew.
class HoverPanel : public QWidget {
    Q_OBJECT

public:
    static constexpr int panelWidth = 300;

    HoverPanel(Surface& surface, HoverPanelInputs inputs, NotchActions actions,
               PanelEnvironment environment = PanelEnvironment::running(), QWidget* parent = nullptr);
    ~HoverPanel() override;

    // The status headline ("Checking…", "All good" or the reason's), also the resting notch's and the status
    // item's accessible value.
    static QString headline(const std::optional<HealthSnapshot>& snapshot, const std::optional<HealthReason>& reason);

    const HoverPanelInputs& inputs() const { return m_inputs; }
    void setInputs(HoverPanelInputs inputs);
    void setActions(NotchActions actions);

    // None without a reading; else the scrubbed graphic's colour, or the level's.
    std::optional<GlowTint> glowTint() const;

    ScrubState& scrub() const { return *m_scrub; }
    ScrubHeader& header() const { return *m_header; }
    ScrubStats& stats() const { return *m_stats; }
    NotchActionRow& actionRow() const { return *m_row; }
    PanelFooter& footer() const { return *m_footer; }
    // The evidence line under the headline (a ScrubLine, or the known-defect link).
    QWidget* evidence() const;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

Q_SIGNALS:
    void glowTintChanged();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void apply();
    void updateEvidence();

    Surface& m_surface;
    HoverPanelInputs m_inputs;
    NotchActions m_actions;
    PanelEnvironment m_environment;
    ScrubState* m_scrub;
    ScrubHeader* m_header;
    ScrubStats* m_stats;
    NotchActionRow* m_row;
    PanelFooter* m_footer;
    std::optional<GlowTint> m_tint;
};

} // namespace tolvenmark
