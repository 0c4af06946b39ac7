#pragma once

#include "notch/NotchPlacement.h"
#include "notch/NotchShape.h"
#include "notch/NotchState.h"
#include "panel/actions/NotchActions.h"
#include "panel/header/GlowTint.h"
#include "panel/hover/HoverPanel.h"
#include "panel/kit/PanelEnvironment.h"

#include <QWidget>
#include <functional>
#include <optional>

namespace tolvenmark {

class HealthLip;
class NotchAccessibleArea;
class NotchTuning;
class Surface;

// Everything the notch's contents show, gathered afresh at each change of what they read: the hover panel's
// inputs (the effective reading first: the tuning's override) and the spotlight.
struct NotchReadings {
    HoverPanelInputs panel;
    bool spotlight = false; // the health line at full strength, pulsing

    bool operator==(const NotchReadings&) const = default;
};

// What the notch shows for one state, sized to its own content: the health line's row at rest, the glance
// with the line under it, or a card. It takes the latest readings as they change and passes on the card's
// glow tint.
class NotchContent : public QWidget {
    Q_OBJECT

public:
    struct Context {
        Surface& surface;
        NotchTuning& tuning;
        NotchActions actions;
        PanelEnvironment environment;
        std::function<void()> openPanel;
    };

    NotchContent(const NotchState& state, const NotchPlacement::Shape& shape, const Context& context,
                 const NotchReadings& readings, QWidget* parent = nullptr);

    NotchContentKind kind() const { return m_kind; }
    void setReadings(const NotchReadings& readings);

    std::optional<GlowTint> glowTint() const;
    QWidget* card() const { return m_card; }
    HealthLip* lip() const { return m_lip; }
    NotchAccessibleArea* accessibleArea() const { return m_area; }

    QSize sizeHint() const override;

Q_SIGNALS:
    void glowTintChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void makeCollapsed(const NotchState& state, const Context& context, const NotchReadings& readings);
    void makeCard(const NotchState& state, const Context& context, const NotchReadings& readings);
    void layOut();

    NotchState m_state;
    NotchPlacement::Shape m_shape;
    NotchContentKind m_kind;
    NotchAccessibleArea* m_area = nullptr;
    HealthLip* m_lip = nullptr;
    QWidget* m_glance = nullptr;
    QWidget* m_card = nullptr;
};

} // namespace tolvenmark
