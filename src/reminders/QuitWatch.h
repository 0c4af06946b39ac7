#pragma once

#include "support/Date.h"

#include <QString>

namespace tolvenmark {

// The suggested app was quit; the engine watches whether that helped.
struct QuitWatch {
    QString app; // display name of the app that was quit
    Date since;  // when it quit

    bool operator==(const QuitWatch&) const = default;
};

} // namespace tolvenmark
