/*
 * Only the family comes from the application font; the size is rounded to whole pixels and the
 * weight set explicitly.
 */
#include "panel/kit/PanelFont.h"

#include <QGuiApplication>
#include <cmath>

namespace tolvenmark {

QFont panelFont(double pixelSize, QFont::Weight weight) {
    QFont font(QGuiApplication::font().family());
    font.setPixelSize(static_cast<int>(std::lround(pixelSize)));
    font.setWeight(weight);
    return font;
}

} // namespace tolvenmark
