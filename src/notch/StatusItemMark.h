#pragma once

#include "health/HealthLevel.h"
#include "platform/desktop/AccessibilitySettings.h"

#include <QColor>
#include <QIcon>
#include <QRectF>
#include <optional>

class QPainter;

namespace tolvenmark {

// The menu-bar mode's picture: the notch glyph stroked in the tray's ink over the health line in
// the level's colour, at full strength, centred in a square. Drawn for a 22-pixel square as 16 × 3.5 with
// 3.5 between glyph and line, the line 10 wide; other squares scale it.
void drawStatusItemMark(QPainter& painter, const QRectF& square, const QColor& ink, HealthLevel level,
                        double lineThickness);

// The glyph's ink on the tray the icon sits in: the colour the tray asks its icons for, where it says one;
// else by the desktop's colour scheme, near-black where it prefers light and white where it prefers dark or
// says nothing (panels are mostly dark, whatever the windows' scheme).
QColor statusItemInk(const std::optional<QColor>& trayForeground, std::optional<ColorScheme> scheme);

// The picture at 16, 22, 24 and 32 pixels, each at pixel ratios 1 and 2.
QIcon statusItemIcon(HealthLevel level, const QColor& ink, double lineThickness);

} // namespace tolvenmark
