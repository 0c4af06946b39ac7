/*
 * Builds the settings pictures as ordered lists of named shapes and paints them. miniScreen lays
 * down the wallpaper, menu bar and optional notch. appearancePicture and reminderStylePicture push
 * their own elements after it, through dropDown or glance for reminders. paintPicture then draws
 * the list in order, so each later element covers the earlier ones. All sizes derive from the
 * picture size or from fixed point values, so the same code serves any picture size.
 */
#include "settingswindow/PictureDrawings.h"

#include "notch/NotchGlyph.h"
#include "panel/kit/Colors.h"
#include "panel/kit/Shapes.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <algorithm>

namespace tolvenmark {

namespace {

// Shared by the screen, notch, glance, drop-down and health line so they all meet the same menu
// bar edge; at H = 100 the bar is 11 tall.
constexpr double menuBarShare = 0.11; // of the picture's height
constexpr double lineHeight = 1.5;
// Used both for the notch and for glance's cleared gap, so the gap is exactly the notch's width.
constexpr double notchShare = 0.24; // of the picture's width

QColor white(double opacity) {
    return withOpacity(Qt::white, opacity);
}

// No pen: paintPicture then draws the path with Qt::NoPen, fill only.
PictureElement filled(QString name, QPainterPath path, QBrush brush) {
    return {std::move(name), std::move(path), std::move(brush), std::nullopt};
}

QPainterPath rectPath(const QRectF& rect) {
    QPainterPath path;
    path.addRect(rect);
    return path;
}

QRectF centredRect(QPointF centre, double width, double height) {
    return {centre.x() - width / 2, centre.y() - height / 2, width, height};
}

// Square top corners, the bottom two rounded by `radius`.
QPainterPath hangingPath(const QRectF& rect, double radius) {
    // The radius is clamped so the two bottom curves never cross and never rise past the top; a 4
    // x 10 rect with radius 3 gets 2.
    const double r = std::min({radius, rect.width() / 2, rect.height()});
    QPainterPath path;
    path.moveTo(rect.topLeft());
    path.lineTo(rect.topRight());
    path.lineTo(rect.right(), rect.bottom() - r);
    path.quadTo(rect.bottomRight(), QPointF(rect.right() - r, rect.bottom()));
    path.lineTo(rect.left() + r, rect.bottom());
    path.quadTo(rect.bottomLeft(), QPointF(rect.left(), rect.bottom() - r));
    path.closeSubpath();
    return path;
}

// The health line under the notch, in the glance.
QPointF underTheNotch(QSizeF size) {
    // The line's centre sits 2 pt below the menu bar; at H = 100 that is y = 13.
    return {0.5 * size.width(), menuBarShare * size.height() + 2};
}

} // namespace

QPainterPath miniNotch(QSizeF size, double width) {
    const double menuBar = menuBarShare * size.height();
    // Centred at half the menu bar's height and as tall as it, so the notch spans y 0 to the menu
    // bar's bottom.
    return hangingPath(centredRect({0.5 * size.width(), menuBar / 2}, width * size.width(), menuBar), 3);
}

PictureElement miniLine(double width, const QColor& color, QPointF centre) {
    return filled(QStringLiteral("line"), capsulePath(centredRect(centre, width, lineHeight)), color);
}

PictureDrawing miniScreen(QSizeF size, bool hasNotch) {
    const double w = size.width();
    const double h = size.height();
    PictureDrawing drawing;
    QLinearGradient wallpaper(0, 0, 0, h);
    wallpaper.setColorAt(0, QColor::fromRgbF(0.13f, 0.15f, 0.22f));
    wallpaper.setColorAt(1, QColor::fromRgbF(0.23f, 0.21f, 0.31f));
    drawing.push_back(filled(QStringLiteral("wallpaper"), rectPath({0, 0, w, h}), wallpaper));
    const double menuBar = menuBarShare * h;
    drawing.push_back(filled(QStringLiteral("menu bar"), rectPath({0, 0, w, menuBar}), withOpacity(Qt::black, 0.3)));
    // Titles start at 5% of W with 3% gaps; at W = 200 they span 10–28, 34–46 and 52–64.
    double x = 0.05 * w;
    for (const double share : {0.09, 0.06, 0.06}) {
        const QRectF title(x, (menuBar - lineHeight) / 2, share * w, lineHeight);
        drawing.push_back(filled(QStringLiteral("menu title"), capsulePath(title), white(0.5)));
        x += title.width() + 0.03 * w;
    }
    if (hasNotch) {
        drawing.push_back(filled(QStringLiteral("notch"), miniNotch(size, notchShare), Qt::black));
    }
    return drawing;
}

PictureDrawing appearancePicture(AppearanceMode appearance, QSizeF size) {
    const double w = size.width();
    const double h = size.height();
    const double menuBar = menuBarShare * h;
    switch (appearance) {
    case AppearanceMode::automatic:
    case AppearanceMode::pill: {
        // No screen has a notch here: the automatic place is the pill too.
        PictureDrawing drawing = miniScreen(size, false);
        // At 0.19 H with a height of 0.09 H the pill spans 0.145 H to 0.235 H, clear below the
        // 0.11 H menu bar.
        const QPointF centre(0.5 * w, 0.19 * h);
        drawing.push_back(
            filled(QStringLiteral("pill"), capsulePath(centredRect(centre, 0.15 * w, 0.09 * h)), Qt::black));
        drawing.push_back(miniLine(0.06 * w, withOpacity(levelGreen(), 0.85), centre));
        return drawing;
    }
    case AppearanceMode::menuBar: {
        PictureDrawing drawing = miniScreen(size, false);
        // The tray at the panel's right end: our icon, a glyph 2 pt high over a short line 2 pt below it, then
        // two other apps' icons.
        constexpr double glyphHeight = 2;
        constexpr double spacing = 2;
        // Centres the 5.5 pt stack of glyph, gap and line in the menu bar; with a menu bar of 11
        // the top is 2.75.
        const double top = menuBar / 2 - (glyphHeight + spacing + lineHeight) / 2;
        const double x = 0.8 * w;
        const QRectF glyph(x - 0.035 * w, top, 0.07 * w, glyphHeight);
        QPen stroke(white(0.9), 1, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin);
        drawing.push_back({QStringLiteral("glyph"), notchGlyphPath(glyph), Qt::NoBrush, stroke});
        drawing.push_back(miniLine(0.035 * w, levelGreen(), {x, top + glyphHeight + spacing + lineHeight / 2}));
        // Two square icons half the menu bar tall, at 88% and 94% of W, to the right of our glyph
        // at 80%.
        const double icon = 0.5 * menuBar;
        for (const double share : {0.88, 0.94}) {
            drawing.push_back(filled(QStringLiteral("tray icon"),
                                     roundedRectPath(centredRect({share * w, menuBar / 2}, icon, icon), 1),
                                     white(0.45)));
        }
        return drawing;
    }
    }
    // Reached only for a value outside the cases above.
    return miniScreen(size, false);
}

namespace {

// The rows of the banner and panel pictures, stacked from `origin` in a column `width` wide; u = W / 100.
void dropDownRows(PictureDrawing& drawing, ReminderStyle style, QPointF origin, double width, double u) {
    double y = origin.y();
    const double x = origin.x();
    // The message: a dot and a title, then a shorter line.
    drawing.push_back(filled(
        QStringLiteral("dot"),
        [&] {
            QPainterPath path;
            path.addEllipse(QRectF(x, y, 2 * u, 2 * u));
            return path;
        }(),
        levelYellow()));
    drawing.push_back(
        filled(QStringLiteral("title"), capsulePath({x + 3 * u, y + 0.2 * u, 18 * u, 1.6 * u}), white(0.9)));
    y += 3 * u;
    drawing.push_back(filled(QStringLiteral("message"), capsulePath({x, y, 26 * u, 1.2 * u}), white(0.4)));
    y += 1.2 * u + 2 * u;
    // The pressure strip: 16 slots, the last three yellow.
    constexpr int slots = 16;
    const double gap = 0.3 * u;
    // 16 slots share the width less 15 gaps; at width 34 and u = 1 each slot is (34 − 4.5) / 16 ≈
    // 1.84.
    const double slot = (width - (slots - 1) * gap) / slots;
    for (int i = 0; i < slots; ++i) {
        const QRectF rect(x + i * (slot + gap), y, slot, 2 * u);
        drawing.push_back(filled(QStringLiteral("slot"), roundedRectPath(rect, 0.3 * u),
                                 i < 13 ? withOpacity(levelGreen(), 0.6) : levelYellow()));
    }
    y += 2 * u + 2 * u;
    if (style == ReminderStyle::panel) {
        // Two readings as bars, drawn at 0.6 as a whole: where the fill lies over the track the two whites
        // compose to 1 − (1 − 0.15)(1 − 0.6).
        constexpr double barOpacity = 0.6;
        // 1 − 0.85 × 0.4 = 0.66; the fill is cut out of the track, so the two never overlap and
        // the fill alone carries the composed shade, 0.396 after barOpacity, against the track's
        // 0.09.
        constexpr double overTrack = 1 - (1 - 0.15) * (1 - 0.6);
        // The first bar is 40% filled; the second is full, so its track is left empty after the
        // subtraction.
        for (const double share : {0.4, 1.0}) {
            const QRectF track(x, y, width, 1.2 * u);
            const QPainterPath fill = capsulePath({x, y, share * width, 1.2 * u});
            drawing.push_back(
                filled(QStringLiteral("track"), capsulePath(track).subtracted(fill), white(0.15 * barOpacity)));
            drawing.push_back(filled(QStringLiteral("bar"), fill, white(overTrack * barOpacity)));
            y += 1.2 * u + 2 * u;
        }
    }
    // Two buttons split the width less a gap of u; at width 34 and u = 1 each is 16.5.
    const double button = (width - u) / 2;
    drawing.push_back(filled(QStringLiteral("button"), capsulePath({x, y, button, 3 * u}), white(1)));
    drawing.push_back(filled(QStringLiteral("button"), capsulePath({x + button + u, y, button, 3 * u}), white(0.18)));
}

// Must stay in step with how dropDownRows advances y: 13.2 u for a banner, 19.6 u for a panel, or
// the frame will not fit its rows.
double dropDownRowsHeight(ReminderStyle style, double u) {
    const double header = 2 * u + u + 1.2 * u;
    const double strip = 2 * u;
    const double bars = style == ReminderStyle::panel ? 2 * (1.2 * u + 2 * u) : 0;
    const double buttons = 3 * u;
    return header + 2 * u + strip + 2 * u + bars + buttons;
}

void dropDown(PictureDrawing& drawing, ReminderStyle style, QSizeF size) {
    const double w = size.width();
    const double u = w / 100;
    // The banner is drawn wider than the panel.
    const double width = (style == ReminderStyle::banner ? 0.56 : 0.40) * w;
    const double top = menuBarShare * size.height() + u;
    // The frame starts at y 0 and hangs from the top edge, holding the menu bar, the rows and a 3
    // u bottom margin; at 200 x 100 a banner is 13 + 26.4 + 6 = 45.4 tall.
    const double height = top + dropDownRowsHeight(style, u) + 3 * u;
    const QRectF frame((w - width) / 2, 0, width, height);
    const QPainterPath shape = hangingPath(frame, 4 * u);
    drawing.push_back(filled(QStringLiteral("drop-down"), shape, Qt::black));
    // A yellow light falling from the top centre, reaching 0.6 of the shape's size.
    QRadialGradient light(QPointF(0, 0), 1);
    light.setColorAt(0, withOpacity(levelYellow(), 0.3));
    light.setColorAt(1, withOpacity(levelYellow(), 0));
    QBrush glow(light);
    glow.setTransform(QTransform::fromTranslate(frame.center().x(), 0).scale(0.6 * width, 0.6 * height));
    drawing.push_back(filled(QStringLiteral("glow"), shape, glow));
    // The rows are inset 3 u on each side of the frame.
    dropDownRows(drawing, style, {frame.left() + 3 * u, top}, width - 6 * u, u);
}

void glance(PictureDrawing& drawing, QSizeF size) {
    const double w = size.width();
    const double h = size.height();
    const double menuBar = menuBarShare * h;
    // Spanning 0.29 W to 0.79 W, so after the 0.09 W meter slot the 0.24 W gap covers exactly the
    // notch at 0.38 W to 0.62 W.
    const QRectF bar = centredRect({0.54 * w, menuBar / 2}, 0.50 * w, menuBar);
    drawing.push_back(filled(QStringLiteral("glance"), hangingPath(bar, 3), Qt::black));
    // Three slots: the meter, the notch's own width left clear, the summary.
    const QRectF meterSlot(bar.left(), bar.top(), 0.09 * w, menuBar);
    const QRectF gap(meterSlot.right(), bar.top(), notchShare * w, menuBar);
    const QRectF textSlot(gap.right(), bar.top(), 0.17 * w, menuBar);
    const QRectF meter = centredRect(meterSlot.center(), 0.05 * w, 0.05 * h);
    constexpr double spacing = 0.6;
    // Four cells with three gaps of 0.6 pt fill the meter's width.
    const double cell = (meter.width() - 3 * spacing) / 4;
    for (int i = 0; i < 4; ++i) {
        const QRectF rect(meter.left() + i * (cell + spacing), meter.top(), cell, meter.height());
        drawing.push_back(filled(QStringLiteral("meter"), roundedRectPath(rect, 0.5),
                                 i < 3 ? withOpacity(levelYellow(), 0.7) : levelYellow()));
    }
    // Neither brush nor pen, so paintPicture skips it; it only marks the cleared area by name.
    drawing.push_back({QStringLiteral("gap"), rectPath(gap), Qt::NoBrush, std::nullopt});
    drawing.push_back(
        filled(QStringLiteral("summary"), capsulePath(centredRect(textSlot.center(), 0.13 * w, 2)), white(0.9)));
    drawing.push_back(miniLine(0.09 * w, withOpacity(levelYellow(), 0.9), underTheNotch(size)));
}

} // namespace

PictureDrawing reminderStylePicture(ReminderStyle style, QSizeF size) {
    // Reminder pictures always show a notched screen, unlike the appearance pictures.
    PictureDrawing drawing = miniScreen(size, true);
    if (style == ReminderStyle::glance) {
        glance(drawing, size);
    } else {
        dropDown(drawing, style, size);
    }
    return drawing;
}

void paintPicture(QPainter& painter, const PictureDrawing& drawing) {
    // Saved and restored so the caller's pen, brush and render hints come back unchanged.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (const PictureElement& element : drawing) {
        // The pen is set for every element so one element's stroke never carries over to the next.
        painter.setPen(element.pen ? *element.pen : QPen(Qt::NoPen));
        painter.setBrush(element.brush);
        // Elements with neither fill nor stroke, such as "gap", are not drawn.
        if (element.pen || element.brush.style() != Qt::NoBrush) {
            painter.drawPath(element.path);
        }
    }
    painter.restore();
}

} // namespace tolvenmark
