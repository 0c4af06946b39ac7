#pragma once

#include <QFont>

namespace tolvenmark {

// The application font's family at `pixelSize` logical pixels (a "pt" of the panel design). Qt 6.4 cannot
// ask a font for tabular digits, so numbers use the font's own.
QFont panelFont(double pixelSize, QFont::Weight weight = QFont::Normal);

} // namespace tolvenmark
