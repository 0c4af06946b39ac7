/*
 * Draws dashCount(threshold) capsules side by side and fills the first wholeDays(uptime) of them,
 * in yellow when uptimeIsOver holds and in the neutral fill otherwise. Hovering writes the uptime
 * scrub. setValues repaints only on a change, and each dash's rectangle is recomputed from the
 * drawing area on every paint, so resizing needs no extra step.
 */
#include "panel/graphics/UptimeDashes.h"

#include "panel/graphics/BarPainting.h"
#include "panel/kit/Colors.h"
#include "panel/kit/PanelStack.h"

#include <QPainter>

namespace tolvenmark {

namespace {

// The dashes' hover area reaches 5 px above and below what is drawn.
constexpr int dashHoverGrowth = 5;
constexpr double dashSpacing = 3;

} // namespace

UptimeDashes::UptimeDashes(Surface& surface, ScrubState& scrub, QWidget* parent)
    : ScrubGraphic(surface, scrub, parent) {
    setOverhang(this, QMargins(0, dashHoverGrowth, 0, dashHoverGrowth));
}

void UptimeDashes::setValues(double uptime, double threshold) {
    if (uptime == m_uptime && threshold == m_threshold) {
        return;
    }
    m_uptime = uptime;
    m_threshold = threshold;
    update();
}

QRectF UptimeDashes::dashRect(int index) const {
    const QRectF bar = drawingRect();
    const int count = dashCount(m_threshold);
    // The drawing width less the gaps between the dashes is split evenly; for example, 100 px and
    // 4 dashes give (100 − 3 × 3) / 4 = 22.75 px each. The clamp at 0 keeps a too-narrow widget
    // from producing negative widths.
    const double width = std::max((bar.width() - dashSpacing * (count - 1)) / count, 0.0);
    return {bar.left() + index * (width + dashSpacing), bar.top(), width, bar.height()};
}

QSize UptimeDashes::sizeHint() const {
    return barSizeHint(dashHoverGrowth);
}

void UptimeDashes::hoverMoved(QPointF) {
    scrubState().set(uptimeScrub(m_uptime, m_threshold, locale()));
}

bool UptimeDashes::isOwn(const Scrub::Target& target) const {
    return std::holds_alternative<Scrub::Uptime>(target);
}

void UptimeDashes::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const GraphicStyle style = this->style();
    const bool scrubbed = isScrubbed();
    const int count = dashCount(m_threshold);
    const int filled = wholeDays(m_uptime);
    const QColor fill = uptimeIsOver(m_uptime, m_threshold) ? levelYellow() : style.neutralFill();
    for (int index = 0; index < count; ++index) {
        // A filled count above the dash count fills every dash; dashes past it draw as track.
        const QColor color = index < filled ? fill : style.track();
        painter.fillPath(capsulePath(dashRect(index)), style.scrubbed(color, scrubbed));
    }
}

} // namespace tolvenmark
