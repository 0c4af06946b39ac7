#pragma once

namespace tolvenmark {

// The application's ID: the name of its desktop entry, its autostart file and its session bus name.
inline constexpr char appId[] = "org.tolvenmark.Tolvenmark";

} // namespace tolvenmark
