#pragma once

namespace tolvenmark {

// The application's ID: the name of its desktop entry, its session bus name and its autostart file, and
// how other parts of the system recognise it among running apps.
inline constexpr char appId[] = "org.tolvenmark.Tolvenmark";

} // namespace tolvenmark
