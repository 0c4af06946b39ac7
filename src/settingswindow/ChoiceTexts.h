#pragma once

#include "reminders/ReminderStyle.h"
#include "settings/AppearanceMode.h"
#include "settings/PressureThreshold.h"

#include <QString>

namespace tolvenmark {

// The words of the choices the settings tabs offer: a tile's title and the note under the tiles while it is
// chosen.
QString appearanceTitle(AppearanceMode appearance);
QString appearanceDescription(AppearanceMode appearance);
QString reminderStyleTitle(ReminderStyle style);
QString reminderStyleDescription(ReminderStyle style);
// "Yellow or red", "Red only".
QString pressureThresholdTitle(PressureThreshold threshold);

} // namespace tolvenmark
