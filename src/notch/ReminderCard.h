#pragma once

#include "health/HealthLevel.h"
#include "health/HealthSnapshot.h"
#include "health/HealthThresholds.h"
#include "panel/actions/NotchActions.h"
#include "panel/graphics/GraphicTexts.h"
#include "panel/header/GlowTint.h"
#include "panel/kit/PanelEnvironment.h"
#include "reminders/Reminder.h"

#include <QWidget>
#include <optional>

namespace tolvenmark {

class NotchActionRow;
class PanelFooter;
class ScrubHeader;
class ScrubStat;
class ScrubState;
class ScrubStats;
class Surface;

// What a surface hands a reminder card, in the order hosts write them.
struct ReminderCardInputs {
    Reminder reminder;
    HealthLevel level = HealthLevel::green;
    std::optional<HealthSnapshot> snapshot;
    HealthThresholds thresholds;
    PressureSlots pressureDay;

    bool operator==(const ReminderCardInputs&) const = default;
};

// A reminder as a card: its headline and line under the status dot, its readings and the action buttons.
// The banner shows the one reading of the reminder's signal and is 350 wide; the panel shows every reading
// with that one emphasised, then the footer, and is 300 wide. Both ask the action row for a prominent
// restart and pass it no snooze, stuck quit or restart problem. The card tints the surface's glow with the
// scrubbed graphic's colour, else the level's.
class ReminderCard : public QWidget {
    Q_OBJECT

public:
    enum class Style { banner, panel };

    ReminderCard(Style style, Surface& surface, ReminderCardInputs inputs, NotchActions actions,
                 PanelEnvironment environment = PanelEnvironment::running(), QWidget* parent = nullptr);
    ~ReminderCard() override;

    Style style() const { return m_style; }
    const ReminderCardInputs& inputs() const { return m_inputs; }
    void setInputs(ReminderCardInputs inputs);
    void setActions(NotchActions actions);

    std::optional<GlowTint> glowTint() const { return m_tint; }

    ScrubState& scrub() const { return *m_scrub; }
    ScrubHeader& header() const { return *m_header; }
    ScrubStat* stat() const { return m_stat; }    // the banner's
    ScrubStats* stats() const { return m_stats; } // the panel's
    NotchActionRow& actionRow() const { return *m_row; }
    PanelFooter* footer() const { return m_footer; } // the panel's

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

Q_SIGNALS:
    void glowTintChanged();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void apply();
    void updateTint();

    Style m_style;
    ReminderCardInputs m_inputs;
    ScrubState* m_scrub;
    ScrubHeader* m_header;
    ScrubStat* m_stat = nullptr;
    ScrubStats* m_stats = nullptr;
    NotchActionRow* m_row;
    PanelFooter* m_footer = nullptr;
    std::optional<GlowTint> m_tint;
};

// The compact card: one reading, no footer; 350 wide.
class ReminderBanner : public ReminderCard {
    Q_OBJECT

public:
    static constexpr int cardWidth = 350;

    ReminderBanner(Surface& surface, ReminderCardInputs inputs, NotchActions actions,
                   PanelEnvironment environment = PanelEnvironment::running(), QWidget* parent = nullptr)
        : ReminderCard(Style::banner, surface, std::move(inputs), std::move(actions), std::move(environment), parent) {}
};

// The fuller card: every reading and the footer; 300 wide.
class ReminderPanel : public ReminderCard {
    Q_OBJECT

public:
    static constexpr int cardWidth = 300;

    ReminderPanel(Surface& surface, ReminderCardInputs inputs, NotchActions actions,
                  PanelEnvironment environment = PanelEnvironment::running(), QWidget* parent = nullptr)
        : ReminderCard(Style::panel, surface, std::move(inputs), std::move(actions), std::move(environment), parent) {}
};

} // namespace tolvenmark
