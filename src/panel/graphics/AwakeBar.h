#pragma once

#include "panel/graphics/SettlingBar.h"

namespace tolvenmark {

// Time awake against the known defect's limit: a settled yellow bar without a tick.
class AwakeBar : public SettlingBar {
    Q_OBJECT

public:
    AwakeBar(Surface& surface, ScrubState& scrub, QWidget* parent = nullptr);

    void setAwake(double awake, double limit);
};

} // namespace tolvenmark
