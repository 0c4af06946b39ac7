/*
 * A round gear button. It draws the gear glyph in a 22-pt circle inset by the focus ring's reach,
 * and it takes presses only inside that circle. On click it passes the circle's global rectangle
 * to the action. Press scale and hover progress from PanelButton drive the drawing.
 */
#include "panel/stats/AppMenuButton.h"

#include "panel/kit/Colors.h"
#include "panel/kit/Glyphs.h"
#include "panel/kit/PanelStack.h"
#include "panel/kit/Surface.h"
#include "support/Text.h"

#include <QHoverEvent>
#include <QPainter>

namespace tolvenmark {

namespace {

constexpr double gearSize = 22;
constexpr double symbolSize = 12;
// The ring is 3 pt wide on a circle 1.5 pt outside the gear: it reaches 3 pt past it.
constexpr int ringReach = 3;

} // namespace

AppMenuButton::AppMenuButton(Surface& surface, std::function<void(QRect)> action, QWidget* parent)
    : PanelButton(surface, 0.92, parent), m_action(std::move(action)) {
    // The widget is the gear plus ringReach on every side, 28 pt square. That margin is registered
    // as its overhang.
    setOverhang(this, QMargins(ringReach, ringReach, ringReach, ringReach));
    //: VoiceOver label for the hover panel's gear, which opens a menu
    setAccessibleName(localized("AppMenuButton", "More"));
    // The rectangle is read at click time, so it reflects where the gear is then.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_action) {
            m_action(globalFrame());
        }
    });
}

QRectF AppMenuButton::gearRect() const {
    return {ringReach, ringReach, gearSize, gearSize};
}

QRect AppMenuButton::globalFrame() const {
    // Before the first resize the position is not real, so an empty rectangle is returned.
    if (!m_isLaidOut) {
        return {};
    }
    const QRect gear = gearRect().toRect();
    return {mapToGlobal(gear.topLeft()), gear.size()};
}

QSize AppMenuButton::sizeHint() const {
    const int side = static_cast<int>(gearSize) + 2 * ringReach;
    return {side, side};
}

bool AppMenuButton::hitButton(const QPoint& position) const {
    const QRectF gear = gearRect();
    const QPointF offset = QPointF(position) - gear.center();
    // Compares the squared distance from the centre with the squared radius, so the square's
    // corners do not press.
    return offset.x() * offset.x() + offset.y() * offset.y() <= gear.width() * gear.width() / 4;
}

void AppMenuButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF gear = gearRect();
    painter.translate(gear.center());
    // Scales around the gear's centre by the press animation.
    painter.scale(pressScale().value(), pressScale().value());
    painter.translate(-gear.center());

    const double hover = hoverProgress().value();
    if (hover > 0) {
        // Hover circle ink is 0.13 × hover on the notch and 0.1 × hover elsewhere.
        const double circle = surface().panelSurface() == PanelSurface::notch ? 0.13 : 0.1;
        painter.setPen(Qt::NoPen);
        painter.setBrush(surface().ink(circle * hover));
        painter.drawEllipse(gear);
    }
    const QRectF symbol(gear.center() - QPointF(symbolSize / 2, symbolSize / 2), QSizeF(symbolSize, symbolSize));
    // The glyph's ink rises from 0.4 at rest to 0.85 at full hover.
    drawGlyph(painter, Glyph::gearshape, symbol, surface().ink(0.4 + (0.85 - 0.4) * hover));
    if (showsFocusRing()) {
        painter.setPen(QPen(surface().focusRing(), 3));
        painter.setBrush(Qt::NoBrush);
        // A 3-pt pen centred 1.5 pt outside the gear reaches exactly ringReach past it.
        painter.drawEllipse(gear.adjusted(-1.5, -1.5, 1.5, 1.5));
    }
}

void AppMenuButton::resizeEvent(QResizeEvent* event) {
    // From here on globalFrame reports a real rectangle.
    m_isLaidOut = true;
    QAbstractButton::resizeEvent(event);
}

} // namespace tolvenmark
