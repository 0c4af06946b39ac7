#pragma once

#include "health/HealthLevel.h"
#include "health/MemoryPressure.h"
#include "platform/desktop/AccessibilitySettings.h"

#include <QColor>

class QPalette;
class QWidget;

namespace tolvenmark {

// Every colour the panel views draw with that is not ink (see PanelSurface.h). The level colours are fixed,
// so a level reads the same on the black notch and in a light or dark popover.
QColor levelGreen();
QColor levelYellow();
QColor levelRed();
QColor warningOrange(); // the warning mark

QColor levelColor(HealthLevel level);
// normal green, warning yellow, critical red.
QColor pressureColor(MemoryPressure pressure);

// Qt 6.4 has no accent role: the selection colour stands in, for the accent and the keyboard-focus ring.
QColor accentColor(const QPalette& palette);
QColor focusRingColor(const QPalette& palette);

// The window's text in its lesser strengths (0.6, 0.3 and 0.12 of the palette's text colour), and the line
// between items: the ordinary windows' counterparts of a label's secondary, tertiary and quaternary styles.
QColor secondaryText(const QPalette& palette);
QColor tertiaryText(const QPalette& palette);
QColor quaternaryFill(const QPalette& palette);
QColor separatorColor(const QPalette& palette);
// Gives a widget's text one of those strengths (`strength` is secondaryText or tertiaryText); greyed as usual
// while disabled.
void setTextStrength(QWidget* widget, QColor (*strength)(const QPalette&));

// The desktop's scheme judged from its palette, for desktops that state none.
ColorScheme schemeOfPalette(const QPalette& palette);

// `color` with its alpha multiplied by `opacity` (0...1).
QColor withOpacity(const QColor& color, double opacity);

// Adds `amount` (-1...1) to the red, green and blue of `color`: a brightness effect.
QColor brightened(const QColor& color, double amount);

// From `from` to `to` at `t` (0...1), mixed with premultiplied alpha, so that fading in from clear does not
// pass through black.
QColor mixColors(const QColor& from, const QColor& to, double t);

} // namespace tolvenmark
