#pragma once

#include <QColor>
#include <QRectF>
#include <array>
#include <string_view>

class QPainter;

namespace tolvenmark {

// The panel's symbols, drawn as our own paths rather than taken from an icon theme, so that they look the
// same on every desktop and under test. `name` is the symbol's name in the design ("sun.max").
enum class Glyph {
    memorychip,
    externaldrive,
    internaldrive,
    clock,
    sunMax,
    arrowDownCircle,
    gearshape,
    moonFill,
    xmark,
    chevronLeft,
    exclamationmarkTriangleFill,
    checkmark,
    bell,
    clockArrowCirclepath,
    lock,
    network,
    minusCircleFill,
};

inline constexpr std::array<Glyph, 17> allGlyphs{Glyph::memorychip,
                                                 Glyph::externaldrive,
                                                 Glyph::internaldrive,
                                                 Glyph::clock,
                                                 Glyph::sunMax,
                                                 Glyph::arrowDownCircle,
                                                 Glyph::gearshape,
                                                 Glyph::moonFill,
                                                 Glyph::xmark,
                                                 Glyph::chevronLeft,
                                                 Glyph::exclamationmarkTriangleFill,
                                                 Glyph::checkmark,
                                                 Glyph::bell,
                                                 Glyph::clockArrowCirclepath,
                                                 Glyph::lock,
                                                 Glyph::network,
                                                 Glyph::minusCircleFill};

enum class GlyphWeight { regular, semibold, bold };

std::string_view name(Glyph glyph);

// Draws `glyph` centred in `box`, as large as the box's shorter side. A symbol "in a font of size 12" is
// drawn into a 12 x 12 box.
void drawGlyph(QPainter& painter, Glyph glyph, const QRectF& box, const QColor& color,
               GlyphWeight weight = GlyphWeight::regular);

} // namespace tolvenmark
