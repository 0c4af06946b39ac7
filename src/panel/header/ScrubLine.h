#pragma once

#include "panel/kit/WrappedText.h"

namespace tolvenmark {

// A card's plain secondary sentence: 13 pt, the surface's ink at 0.7, wrapped onto as many lines as it
// needs.
class ScrubLine : public WrappedText {
    Q_OBJECT

public:
    ScrubLine(Surface& surface, QString text = {}, QWidget* parent = nullptr);
};

} // namespace tolvenmark
