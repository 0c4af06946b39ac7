#pragma once

#include <QAccessible>

class QWidget;

namespace tolvenmark {

// Makes `widget` one element for assistive technology: it reads as its accessible name (set it with
// setAccessibleName) in the given role, and its child widgets are not reached. A stat row with its graphic,
// a header with its line: each is read as one sentence.
void makeAccessibleElement(QWidget* widget, QAccessible::Role role = QAccessible::StaticText);

// Hides `widget` and its children from assistive technology (decorations: the glow, the mini signal).
void hideFromAccessibility(QWidget* widget);

} // namespace tolvenmark
