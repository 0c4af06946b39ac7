#pragma once

namespace tolvenmark {

// A small window with the application's name and version, brought to the front. While one is open, asking
// again raises it instead of opening another.
void showAboutBox();

} // namespace tolvenmark
