#pragma once

#include "panel/graphics/ScrubGraphic.h"
#include "panel/kit/Motion.h"
#include "panel/kit/MotionValue.h"

#include <optional>

namespace tolvenmark {

// A bar that moves from a `before` fraction to an `after` fraction when it settles; the span between the
// two stays faintly drawn. Hovering it writes the scrub it was given.
class SettlingBar : public ScrubGraphic {
    Q_OBJECT

public:
    struct Values {
        double before = 0; // fractions of the width, 0...1
        double after = 0;
        std::optional<QColor> fill; // none: the neutral fill
        std::optional<double> tick; // where a tick stands, a fraction of the width
        Scrub scrubTo;

        bool operator==(const Values&) const = default;
    };

    SettlingBar(Surface& surface, ScrubState& scrub, QWidget* parent = nullptr);

    const Values& values() const { return m_values; }
    void setValues(Values values);

    bool isSettled() const { return m_isSettled; }
    // Unsettled shows `before`, settled `after`; with a motion the fill moves there (the host picks the
    // motion, and none under Reduce Motion).
    void setSettled(bool settled, std::optional<Motion> motion = std::nullopt);

    // The fraction the fill shows now.
    double shownFraction() const { return m_shown.value(); }

    QSize sizeHint() const override;

protected:
    void hoverMoved(QPointF position) override;
    bool isOwn(const Scrub::Target& target) const override;
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    double targetFraction() const;

    Values m_values;
    bool m_isSettled = false;
    MotionValue m_shown;
};

} // namespace tolvenmark
