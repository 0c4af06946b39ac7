/*
 * Places the last-checked text and the gear by hand. The text fills the width left of the gear,
 * and the gear overhangs the footer's top, bottom and trailing edge. The overhang is worked out
 * once in the constructor from the gear's place and the button's own overhang. layOut then uses it
 * to find the footer's inner rectangle.
 */
#include "panel/stats/PanelFooter.h"

#include "panel/kit/PanelStack.h"
#include "panel/stats/AppMenuButton.h"
#include "panel/stats/LastChecked.h"

namespace tolvenmark {

namespace {

constexpr int footerHeight = 13;
constexpr int gearSize = 22;
constexpr int gearPastEdge = 5;

// The gear in footer coordinates (without the footer's overhang): centred on the footer's height, its
// trailing edge 5 pt past the footer's.
QRect gearPlace(int width) {
    // The top is (13 - 22) / 2 = -4 in integer division, so the gear stands 4 pt above the footer
    // and 5 pt below it.
    return {width + gearPastEdge - gearSize, (footerHeight - gearSize) / 2, gearSize, gearSize};
}

} // namespace

PanelFooter::PanelFooter(Surface& surface, std::function<void(QRect)> showAppMenu, Clock now, TaskScheduling scheduling,
                         QWidget* parent)
    : QWidget(parent), m_lastChecked(new LastChecked(surface, std::move(now), std::move(scheduling), this)),
      m_button(new AppMenuButton(surface, std::move(showAppMenu), this)) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // With the button's 3-pt ring, the gear at width 0 spans x from -20 to 7 and y from -7 to 20.
    // That gives overhangs of 7 above, 8 right and 8 below.
    const QRect gear = gearPlace(0).marginsAdded(overhangOf(m_button));
    setOverhang(this, QMargins(0, -gear.top(), gear.right() + 1, gear.bottom() + 1 - footerHeight));
    // Hidden until a snapshot arrives.
    m_lastChecked->hide();
}

void PanelFooter::setSnapshot(const std::optional<HealthSnapshot>& snapshot) {
    if (snapshot) {
        // Without a snapshot the old date is kept and only hidden.
        m_lastChecked->setDate(snapshot->sampledAt);
    }
    m_lastChecked->setVisible(snapshot.has_value());
}

QSize PanelFooter::sizeHint() const {
    // Preferred width is 200 plus the overhang.
    return QSize(200, footerHeight).grownBy(overhangOf(this));
}

void PanelFooter::resizeEvent(QResizeEvent* event) {
    layOut();
    QWidget::resizeEvent(event);
}

void PanelFooter::layOut() {
    const QMargins overhang = overhangOf(this);
    const int width = this->width() - overhang.left() - overhang.right();
    const QPoint origin(overhang.left(), overhang.top());
    // The text stops gearSize short of the inner edge. The gear starts 17 pt in, so a 5-pt gap is
    // left between them.
    m_lastChecked->setGeometry(QRect(origin, QSize(std::max(width - gearSize, 0), footerHeight)));
    m_button->setGeometry(gearPlace(width).translated(origin).marginsAdded(overhangOf(m_button)));
}

} // namespace tolvenmark
