#pragma once

#include <QString>

namespace tolvenmark {

struct AppVersion;

// A small window with the application's name and version, brought to the front. While one is open, asking
// again raises it instead of opening another.
void showAboutBox();

// "Version 1.2 (45)", or "Version 1.2" when the build is not known; empty without a version.
QString aboutVersionText(const AppVersion& version);

// How wide the About box is at least: its title beside the room a window manager's title bar takes for its
// window icon and buttons, so that the title is not cut.
int aboutBoxMinimumWidth(const QString& title);

} // namespace tolvenmark
