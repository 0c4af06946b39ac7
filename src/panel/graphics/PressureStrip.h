#pragma once

#include "panel/graphics/ScrubGraphic.h"
#include "panel/kit/OnceAnimation.h"

namespace tolvenmark {

// The day of memory pressure: one segment per half hour, oldest at the left, the current half hour at the
// right, over the caption "3 hr ago … now". Its current segment pulses three times per showing, while it
// has a reading, the panel is shown and Reduce Motion is off.
class PressureStrip : public ScrubGraphic {
    Q_OBJECT

public:
    PressureStrip(Surface& surface, ScrubState& scrub, QWidget* parent = nullptr);

    const PressureSlots& slots() const { return m_slots; }
    void setSlots(PressureSlots slots);

    // Where the segment row is drawn, in widget coordinates.
    QRectF rowRect() const;
    QRectF segmentRect(int index) const;

    OnceAnimation& pulse() { return m_pulse; }

    QSize sizeHint() const override;

protected:
    QRectF hoverRect() const override;
    void hoverMoved(QPointF position) override;
    bool isOwn(const Scrub::Target& target) const override;

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void updatePulse();
    std::optional<int> hoveredIndex() const;
    void paintSegments(QPainter& painter) const;
    void paintCaption(QPainter& painter) const;

    PressureSlots m_slots;
    double m_rowWidth = 0; // 0 until the first layout: the pointer is ignored until then
    OnceAnimation m_pulse;
};

} // namespace tolvenmark
