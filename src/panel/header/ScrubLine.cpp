/*
 * Builds a card's secondary line as WrappedText at size 13 and ink opacity 0.7.
 */
#include "panel/header/ScrubLine.h"

namespace tolvenmark {

ScrubLine::ScrubLine(Surface& surface, QString text, QWidget* parent)
    : WrappedText(surface, 13, 0.7, std::move(text), parent) {}

} // namespace tolvenmark
