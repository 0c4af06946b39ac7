/*
 * Draws a bar whose fill stands at a before or an after fraction, and writes a fixed scrub on
 * hover. setValues jumps the shown fill to the target for the current settled state. setSettled
 * switches the target and animates the MotionValue only when given a motion while visible; each
 * valueChanged repaints. Hiding snaps the fill to its target.
 */
#include "panel/graphics/SettlingBar.h"

#include "panel/graphics/BarPainting.h"
#include "panel/kit/Colors.h"
#include "panel/kit/PanelStack.h"
#include "panel/kit/Surface.h"

#include <QPainter>
#include <algorithm>

namespace tolvenmark {

SettlingBar::SettlingBar(Surface& surface, ScrubState& scrub, QWidget* parent)
    : ScrubGraphic(surface, scrub, parent), m_shown(0.0, this) {
    // The overhang makes the widget taller than the drawn bar by barHoverGrowth above and below,
    // so the hover area is taller than the bar itself.
    setOverhang(this, QMargins(0, barHoverGrowth, 0, barHoverGrowth));
    connect(&m_shown, &MotionValue::valueChanged, this, qOverload<>(&QWidget::update));
}

void SettlingBar::setValues(Values values) {
    if (values == m_values) {
        return;
    }
    m_values = std::move(values);
    // New values never animate: any motion in flight is replaced by a jump to the target for the
    // current settled state.
    m_shown.jumpTo(targetFraction());
    update();
}

void SettlingBar::setSettled(bool settled, std::optional<Motion> motion) {
    if (settled == m_isSettled) {
        return;
    }
    m_isSettled = settled;
    // A hidden bar always jumps, so no animation runs where it cannot be seen.
    if (motion && isVisible()) {
        m_shown.animateTo(targetFraction(), *motion);
    } else {
        m_shown.jumpTo(targetFraction());
    }
}

double SettlingBar::targetFraction() const {
    return m_isSettled ? m_values.after : m_values.before;
}

QSize SettlingBar::sizeHint() const {
    return barSizeHint(barHoverGrowth);
}

void SettlingBar::hoverMoved(QPointF) {
    scrubState().set(m_values.scrubTo);
}

bool SettlingBar::isOwn(const Scrub::Target& target) const {
    // Ownership compares the whole target, including a Segment's index, with the target of the
    // scrub this bar writes.
    return target == m_values.scrubTo.target;
}

void SettlingBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const GraphicStyle style = this->style();
    const bool scrubbed = isScrubbed();
    const QRectF bar = drawingRect();
    const auto part = [&bar](double fraction) {
        // Fractions are clamped to 0...1, so a fill never runs past the track; for example, 1.3
        // draws the full width and -0.2 draws nothing.
        return QRectF(bar.left(), bar.top(), bar.width() * std::clamp(fraction, 0.0, 1.0), bar.height());
    };
    painter.fillPath(capsulePath(bar), style.scrubbed(style.track(), scrubbed));
    // The faint part reaches to the larger of before and after, so it covers both ends whichever
    // way the fill moves.
    const double span = std::max(m_values.before, m_values.after);
    painter.fillPath(capsulePath(part(span)), style.scrubbed(surface().ink(0.16), scrubbed));
    painter.fillPath(capsulePath(part(m_shown.value())),
                     style.scrubbed(m_values.fill.value_or(style.neutralFill()), scrubbed));
    if (m_values.tick) {
        paintTick(painter, bar, *m_values.tick, style.scrubbed(style.tick(), scrubbed));
    }
}

void SettlingBar::hideEvent(QHideEvent* event) {
    // Nothing moves while hidden.
    m_shown.jumpTo(targetFraction());
    ScrubGraphic::hideEvent(event);
}

} // namespace tolvenmark
