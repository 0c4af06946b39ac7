/*
 * Draws the memory-pressure strip: a 12 pt row of equal rounded segments, one per slot, with a
 * caption under it giving the strip's span at the left and "now" at the right. Hovering maps the
 * pointer's x to a slot through stripSlotAt and writes that slot's Scrub into the shared
 * ScrubState. Painting reads the hovered index back from that state. The last segment pulses while
 * a OnceAnimation runs, which updatePulse allows only when the strip is visible, the panel is
 * shown, the current slot has a reading and Reduce Motion is off.
 */
#include "panel/graphics/PressureStrip.h"

#include "panel/kit/Colors.h"
#include "panel/kit/PanelFont.h"
#include "panel/kit/PanelStack.h"
#include "panel/kit/Shapes.h"
#include "panel/kit/Surface.h"

#include <QFontMetrics>
#include <QPainter>

namespace tolvenmark {

namespace {

constexpr double rowHeight = 12;
constexpr double segmentSpacing = 1;
constexpr double captionSpacing = 5;
constexpr int hoverGrowth = 4;
constexpr double captionSize = 10;

} // namespace

PressureStrip::PressureStrip(Surface& surface, ScrubState& scrub, QWidget* parent)
    : ScrubGraphic(surface, scrub, parent), m_pulse(pulseSeconds, this) {
    // The hover area reaches 4 pt above the row; below it, the caption's gap holds it.
    setOverhang(this, QMargins(0, hoverGrowth, 0, 0));
    // Each animation frame repaints the whole strip.
    connect(&m_pulse, &OnceAnimation::frame, this, qOverload<>(&QWidget::update));
    connect(&surface, &Surface::changed, this, &PressureStrip::updatePulse);
}

// Equal slots skip the pulse update and the repaint.
void PressureStrip::setSlots(PressureSlots slots) {
    if (slots == m_slots) {
        return;
    }
    m_slots = std::move(slots);
    updatePulse();
    update();
}

QRectF PressureStrip::rowRect() const {
    const QRectF drawing = drawingRect();
    return {drawing.left(), drawing.top(), drawing.width(), rowHeight};
}

// Segments share the row after 1 pt gaps; for example, 48 slots on 240 pt give (240 − 47) / 48 ≈
// 4.02 pt each.
QRectF PressureStrip::segmentRect(int index) const {
    const QRectF row = rowRect();
    const auto count = static_cast<double>(m_slots.size());
    const double width = std::max((row.width() - segmentSpacing * (count - 1)) / count, 0.0);
    return {row.left() + index * (width + segmentSpacing), row.top(), width, row.height()};
}

QSize PressureStrip::sizeHint() const {
    const int caption = QFontMetrics(panelFont(captionSize)).height();
    // The height is 4 pt of hover growth, plus the 12 pt row, plus the 5 pt gap, plus one caption
    // line.
    return {240, hoverGrowth + static_cast<int>(rowHeight + captionSpacing) + caption};
}

// The hover area extends 4 pt above and below the row.
QRectF PressureStrip::hoverRect() const {
    return rowRect().adjusted(0, -hoverGrowth, 0, hoverGrowth);
}

void PressureStrip::hoverMoved(QPointF position) {
    // x is measured from the row's left edge. When stripSlotAt returns none (no width or no
    // slots), the scrub is left unchanged.
    const auto index = stripSlotAt(position.x() - rowRect().left(), m_rowWidth, static_cast<int>(m_slots.size()));
    if (!index) {
        return;
    }
    scrubState().set(stripScrub(m_slots, *index, locale()));
}

// Only segment targets belong to this graphic.
bool PressureStrip::isOwn(const Scrub::Target& target) const {
    return std::holds_alternative<Scrub::Segment>(target);
}

std::optional<int> PressureStrip::hoveredIndex() const {
    if (const auto& scrub = scrubState().value()) {
        if (const auto* segment = std::get_if<Scrub::Segment>(&scrub->target)) {
            return segment->index;
        }
    }
    return std::nullopt;
}

// Re-evaluated on slot, surface, show and hide changes, so the pulse stops once any condition
// fails.
void PressureStrip::updatePulse() {
    const bool hasReading = !m_slots.empty() && m_slots.back().has_value();
    m_pulse.setConditions(isVisible() && hasReading && surface().isPanelShown() && !surface().reducesMotion());
}

void PressureStrip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintSegments(painter);
    paintCaption(painter);
}

void PressureStrip::paintSegments(QPainter& painter) const {
    const GraphicStyle style = this->style();
    const int count = static_cast<int>(m_slots.size());
    const std::optional<int> hovered = hoveredIndex();
    for (int index = 0; index < count; ++index) {
        const auto slot = m_slots[static_cast<std::size_t>(index)];
        const bool isNow = index == count - 1;
        const bool isHovered = hovered == index;
        QColor fill = segmentColor(slot, isNow, isHovered, style);
        // The pulse only scales the current segment's opacity, and only when that segment has a
        // reading.
        if (isNow && slot && m_pulse.isRunning()) {
            fill = withOpacity(fill, pulseOpacity(m_pulse.elapsed()));
        }
        const QRectF segment = segmentRect(index);
        painter.fillPath(roundedRectPath(segment, 1.5), fill);
        // The hovered segment gets an outline 1.5 pt outside its edges, with a 3 pt corner radius.
        if (isHovered) {
            painter.setPen(QPen(surface().ink(0.8), 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(roundedRectPath(segment.adjusted(-1.5, -1.5, 1.5, 1.5), 3));
        }
    }
}

void PressureStrip::paintCaption(QPainter& painter) const {
    const QRectF row = rowRect();
    const QRectF caption(row.left(), row.bottom() + captionSpacing, row.width(),
                         drawingRect().bottom() - row.bottom() - captionSpacing);
    painter.setFont(panelFont(captionSize));
    painter.setPen(surface().ink(surface().contrast().isIncreased ? 0.6 : 0.38));
    // The left caption is the whole strip's span as time ago; for example, 48 slots are 48 half
    // hours, a day.
    painter.drawText(caption, Qt::AlignLeft | Qt::AlignVCenter,
                     pressureStripTimeAgo(static_cast<int>(m_slots.size()), locale()));
    painter.drawText(caption, Qt::AlignRight | Qt::AlignVCenter, pressureStripNow());
}

// Caches the row width before the base handler runs; hoverMoved uses it.
void PressureStrip::resizeEvent(QResizeEvent* event) {
    m_rowWidth = rowRect().width();
    ScrubGraphic::resizeEvent(event);
}

// Rearms the pulse so it can play again each time the strip is shown.
void PressureStrip::showEvent(QShowEvent* event) {
    m_pulse.rearm();
    updatePulse();
    ScrubGraphic::showEvent(event);
}

// Stops the pulse directly, since isVisible may still be true during the hide event.
void PressureStrip::hideEvent(QHideEvent* event) {
    m_pulse.setConditions(false);
    ScrubGraphic::hideEvent(event);
}

} // namespace tolvenmark
