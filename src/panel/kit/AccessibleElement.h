#pragma once

#include <QAccessible>

class QWidget;

namespace tolvenmark {

// Makes `widget` one element for assistive technology: it reads as its accessible name (set it with
// setAccessibleName) in the given role, and its child widgets are not reached, except those kept with
// keepAccessibleChild. A stat row with its graphic, a header with its line: each is read as one sentence.
void makeAccessibleElement(QWidget* widget, QAccessible::Role role = QAccessible::StaticText);

// Keeps `child`, a direct child of an element, reachable as that element's child with its own name and
// actions: a link inside a header or a footer, which would otherwise be read but could not be pressed.
void keepAccessibleChild(QWidget* child);

// Hides `widget` and its children from assistive technology (decorations: the glow, the mini signal).
void hideFromAccessibility(QWidget* widget);

} // namespace tolvenmark
