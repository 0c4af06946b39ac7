/*
 * Draws the tray mark and renders it into an icon. The constants describe the design for a 22-unit
 * square. drawStatusItemMark scales them by the square's shorter side, stacks the glyph above the
 * health line and centres the stack. statusItemIcon paints that drawing into one pixmap for each
 * size and ratio.
 */
#include "notch/StatusItemMark.h"

#include "notch/NotchGlyph.h"
#include "panel/kit/Colors.h"
#include "panel/kit/Shapes.h"

#include <QPainter>
#include <QPixmap>
#include <algorithm>

namespace tolvenmark {

namespace {

constexpr double designSquare = 22;
constexpr QSizeF glyphSize{16, 3.5};
constexpr double glyphStroke = 1.5;
constexpr double spacing = 3.5;
constexpr double lineWidth = 10;

} // namespace

void drawStatusItemMark(QPainter& painter, const QRectF& square, const QColor& ink, HealthLevel level,
                        double lineThickness) {
    // A 16-pixel square gives 16 / 22 ≈ 0.73, so the glyph comes out about 11.6 wide.
    const double scale = std::min(square.width(), square.height()) / designSquare;
    // Glyph, gap and line stacked: with a line thickness of 2 at scale 1 this is 3.5 + 3.5 + 2 =
    // 9, centred vertically on the square.
    const double height = (glyphSize.height() + spacing + lineThickness) * scale;
    const double top = square.center().y() - height / 2;
    const QRectF glyph(square.center().x() - glyphSize.width() * scale / 2, top, glyphSize.width() * scale,
                       glyphSize.height() * scale);
    const QRectF line(square.center().x() - lineWidth * scale / 2, glyph.bottom() + spacing * scale, lineWidth * scale,
                      lineThickness * scale);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(ink, glyphStroke * scale, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(notchGlyphPath(glyph));
    painter.fillPath(capsulePath(line), levelColor(level));
    painter.restore();
}

QColor statusItemInk(const std::optional<QColor>& trayForeground, std::optional<ColorScheme> scheme) {
    if (trayForeground) {
        return *trayForeground;
    }
    // An absent scheme does not compare equal to light, so it also gets white.
    return scheme == ColorScheme::light ? QColor(28, 28, 30) : QColor(Qt::white);
}

QIcon statusItemIcon(HealthLevel level, const QColor& ink, double lineThickness) {
    QIcon icon;
    for (const int size : {16, 22, 24, 32}) {
        for (const int ratio : {1, 2}) {
            QPixmap pixmap(size * ratio, size * ratio);
            // The pixmap holds size × ratio device pixels but paints in a size × size logical
            // square, so the same drawing call serves both ratios.
            pixmap.setDevicePixelRatio(ratio);
            pixmap.fill(Qt::transparent);
            QPainter painter(&pixmap);
            drawStatusItemMark(painter, QRectF(0, 0, size, size), ink, level, lineThickness);
            painter.end();
            icon.addPixmap(pixmap);
        }
    }
    return icon;
}

} // namespace tolvenmark
