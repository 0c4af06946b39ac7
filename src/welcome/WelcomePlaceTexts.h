#pragma once

#include "notch/Hello.h"

#include <QString>

namespace tolvenmark {

// The welcome window's words that depend on where the app lives.
// "Tolvenmark lives in your notch", "… at the top of your screen", "… in your menu bar".
QString welcomeHeadline(WelcomePlace place);
// What the app does, under the headline.
QString welcomeSubheadline(WelcomePlace place);
// How to open the real panel, under the preview.
QString welcomePreviewCaption(WelcomePlace place);

} // namespace tolvenmark
