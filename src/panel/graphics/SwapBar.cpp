/*
 * Draws swap used as a capsule fill over a track, with a tick at the middle, and writes the swap
 * scrub on hover. setValues stores the byte counts and repaints only when they differ. The fill's
 * length, its yellow-or-neutral colour and the read-out come from swapFraction, swapIsOver and
 * swapScrub.
 */
#include "panel/graphics/SwapBar.h"

#include "panel/graphics/BarPainting.h"
#include "panel/kit/Colors.h"
#include "panel/kit/PanelStack.h"

#include <QPainter>

namespace tolvenmark {

SwapBar::SwapBar(Surface& surface, ScrubState& scrub, QWidget* parent) : ScrubGraphic(surface, scrub, parent) {
    setOverhang(this, QMargins(0, barHoverGrowth, 0, barHoverGrowth));
}

void SwapBar::setValues(std::uint64_t used, std::uint64_t threshold) {
    if (used == m_used && threshold == m_threshold) {
        return;
    }
    m_used = used;
    m_threshold = threshold;
    update();
}

QSize SwapBar::sizeHint() const {
    return barSizeHint(barHoverGrowth);
}

void SwapBar::hoverMoved(QPointF) {
    scrubState().set(swapScrub(m_used, m_threshold, locale()));
}

bool SwapBar::isOwn(const Scrub::Target& target) const {
    // Swap carries no data, so any Swap target counts as this bar's own.
    return std::holds_alternative<Scrub::Swap>(target);
}

void SwapBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const GraphicStyle style = this->style();
    const bool scrubbed = isScrubbed();
    const QRectF bar = drawingRect();
    painter.fillPath(capsulePath(bar), style.scrubbed(style.track(), scrubbed));
    const QRectF fill(bar.left(), bar.top(), bar.width() * swapFraction(m_used, m_threshold), bar.height());
    const QColor fillColor = swapIsOver(m_used, m_threshold) ? levelYellow() : style.neutralFill();
    painter.fillPath(capsulePath(fill), style.scrubbed(fillColor, scrubbed));
    // The tick stands at half the width, the threshold's place on a bar twice the threshold long.
    paintTick(painter, bar, 0.5, style.scrubbed(style.tick(), scrubbed));
}

} // namespace tolvenmark
