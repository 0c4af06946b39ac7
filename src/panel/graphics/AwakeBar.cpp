/*
 * A SettlingBar kept settled, showing time awake against a limit as yellow, with equal before and
 * after fractions and a scrub read-out.
 */
#include "panel/graphics/AwakeBar.h"

#include "panel/kit/Colors.h"

namespace tolvenmark {

AwakeBar::AwakeBar(Surface& surface, ScrubState& scrub, QWidget* parent) : SettlingBar(surface, scrub, parent) {
    setSettled(true);
    setAwake(0, 0);
}

void AwakeBar::setAwake(double awake, double limit) {
    const double fraction = awakeFraction(awake, limit);
    setValues({fraction, fraction, levelYellow(), std::nullopt, awakeScrub(awake, limit, QLocale())});
}

} // namespace tolvenmark
