#pragma once

#include "reminders/ReminderStyle.h"
#include "settings/AppearanceMode.h"

#include <QBrush>
#include <QColor>
#include <QPainterPath>
#include <QPen>
#include <QSizeF>
#include <QString>
#include <optional>
#include <vector>

class QPainter;

namespace tolvenmark {

// The small pictures of the choices that are made by picture: a miniature screen (wallpaper, a top panel,
// for the reminders a notch) with the element the choice puts on screen. A drawing is a list of shapes, back to front,
// in a picture of W x H with the origin at the top left; fractions of W and H scale with the picture, while
// sizes in points (line heights, small gaps and radii, stroke widths) stay.
struct PictureElement {
    QString name; // what the shape stands for: "wallpaper", "notch", "line", "gap", …
    QPainterPath path;
    QBrush brush = Qt::NoBrush;
    std::optional<QPen> pen;
};
using PictureDrawing = std::vector<PictureElement>;

// The miniature screen: wallpaper, menu bar, its three menu titles and, with `hasNotch`, the notch.
PictureDrawing miniScreen(QSizeF size, bool hasNotch);
// The notch: `width` of the screen's width wide, as tall as the menu bar, hanging from the top centre with
// its bottom corners rounded 3 pt.
QPainterPath miniNotch(QSizeF size, double width);
// The health line: a capsule `width` points wide and 1.5 pt high, centred on `centre`.
PictureElement miniLine(double width, const QColor& color, QPointF centre);

// Where the app lives, for each appearance, as this computer shows it: the pill below the top panel (also the
// automatic place), or an icon in the panel's tray.
PictureDrawing appearancePicture(AppearanceMode appearance, QSizeF size);
// How a reminder shows, for each style.
PictureDrawing reminderStylePicture(ReminderStyle style, QSizeF size);

void paintPicture(QPainter& painter, const PictureDrawing& drawing);

} // namespace tolvenmark
