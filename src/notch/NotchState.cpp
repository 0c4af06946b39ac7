/*
 * Names each notch state by the index of the variant's active alternative, so the list must follow
 * the variant's order.
 */
#include "notch/NotchState.h"

namespace tolvenmark {

std::string_view NotchState::name() const {
    static constexpr std::string_view names[] = {"resting", "banner", "reminderPanel", "glance",
                                                 "hello",   "payoff", "hoverPanel"};
    return names[value.index()];
}

} // namespace tolvenmark
