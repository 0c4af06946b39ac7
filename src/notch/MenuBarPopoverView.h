#pragma once

#include "notch/PanelReadings.h"
#include "panel/actions/NotchActions.h"
#include "panel/kit/PanelEnvironment.h"
#include "panel/kit/Surface.h"

#include <QPointer>
#include <QWidget>
#include <optional>

namespace tolvenmark {

class MenuBarPopoverModel;
class PanelGlow;

// Which card the popover shows, first match wins: a reminder (always as a banner), the after-restart banner,
// the hello, else the hover panel.
enum class PopoverContent { reminder, payoff, hello, hoverPanel };

PopoverContent popoverContent(const MenuBarPopoverModel& model);

// The menu-bar popover's content: the model's card with 15 of padding on every side and the card's glow
// behind it, drawn in the popover's colours. A new card is made whenever what it shows or the model's
// generation changes; new readings only update it. The day's pressure is read only while the popover shows.
class MenuBarPopoverView : public QWidget {
    Q_OBJECT

public:
    static constexpr int padding = 15;

    MenuBarPopoverView(MenuBarPopoverModel& model, PanelSources sources, NotchActions actions,
                       PanelEnvironment environment = PanelEnvironment::running(), QWidget* parent = nullptr);
    ~MenuBarPopoverView() override;

    Surface& surface() { return m_surface; }
    QWidget* card() const { return m_card; }
    PopoverContent content() const { return m_content; }
    PanelGlow& glow() const { return *m_glow; }
    const HoverPanelInputs& readings() const { return m_readings; }

    // Reads everything again; its controller calls it when the scheduler's readings change.
    void refresh();

    // While held (a menu runs its own event loop on top of the card's gear), a new card waits and the old one
    // stays; the latest is made on release.
    void holdContent(bool hold);

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void rebuild();
    void readingsChanged();
    void layOut();
    void updateGlow();

    MenuBarPopoverModel& m_model;
    PanelSources m_sources;
    NotchActions m_actions;
    PanelEnvironment m_environment;
    Surface m_surface{PanelSurface::popover};
    HoverPanelInputs m_readings;
    PanelGlow* m_glow;
    QPointer<QWidget> m_card;
    PopoverContent m_content = PopoverContent::hoverPanel;
    bool m_holdsContent = false;
    bool m_contentWaits = false;
};

} // namespace tolvenmark
